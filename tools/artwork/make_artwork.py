#!/usr/bin/python3
"""Draws every bitmap, PNG picture and icon of the page module into
src/res/images/. The output is committed, so a build never runs this.

    /usr/bin/python3 tools/artwork/make_artwork.py

Needs Debian's python3-pil and fonts-wqy-microhei. The pictures are drawn
four times larger and scaled down, which gives smooth edges; small text is
drawn at its final size so that it stays crisp. Bitmaps are written with
8 bits per pixel and a palette, PNG pictures as palette PNGs with a
transparency chunk, icons as 32-bit icons.
"""

import os
import struct
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFont

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "src", "res", "images")
FONT_PATH = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
SCALE = 4

# The palette of the skin (RGB). The page's own text colours are given as
# COLORREF values in the code; the ones the pictures meet are noted.
WHITE = (255, 255, 255)
BLUE = (45, 140, 240)            # primary blue
BLUE_DEEP = (24, 110, 194)       # headline blue, COLORREF 0xC26E18
BLUE_DARK = (22, 92, 168)
SKY = (0, 151, 219)              # link text, COLORREF 0xDB9700
PANEL = (240, 247, 253)          # behind the small pictures drawn on the page
PAGE = (236, 245, 252)           # page background below 150 px, 0xFCF5EC (link 1081)
CARD_FOOT = (240, 247, 253)      # foot of the network picture's card, 0xFDF7F0 (1079, 1082)
SIDE_PANEL = (223, 235, 243)     # side panel below 150 px, 0xF3EBDF
GREEN = (63, 169, 80)
GREEN_LIGHT = (84, 193, 101)
GREEN_DARK = (46, 139, 62)
ORANGE = (244, 121, 0)           # warning orange, COLORREF 0x0079F4
RED = (229, 57, 63)
GREY_TEXT = (122, 133, 144)
FOOTER = (244, 247, 250)
MAGENTA = (255, 0, 255)          # transparent in the check-box strip


# ---------------------------------------------------------------- helpers

def font(size):
    return ImageFont.truetype(FONT_PATH, size)


def lerp(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


def shade(colour, amount):
    """Lighter for amount > 0, darker for amount < 0 (-1..1)."""
    if amount >= 0:
        return lerp(colour, WHITE, amount)
    return lerp(colour, (0, 0, 0), -amount)


def vgradient(width, height, top, bottom):
    """An RGBA image whose colour runs from top to bottom."""
    im = Image.new("RGBA", (width, height))
    px = im.load()
    for y in range(height):
        c = lerp(top, bottom, y / max(height - 1, 1)) + (255,)
        for x in range(width):
            px[x, y] = c
    return im


class Big:
    """A drawing surface SCALE times the final size, in final coordinates."""

    def __init__(self, width, height, background=(0, 0, 0, 0)):
        self.w, self.h = width, height
        if len(background) == 3:
            background = background + (255,)
        self.im = Image.new("RGBA", (width * SCALE, height * SCALE), background)

    def s(self, v):
        return int(round(v * SCALE))

    def box(self, b):
        return [self.s(b[0]), self.s(b[1]), self.s(b[2]) - 1, self.s(b[3]) - 1]

    def mask(self):
        return Image.new("L", self.im.size, 0)

    def paint(self, mask, fill):
        """Lays a colour or an image (final or big size) through a mask."""
        if isinstance(fill, tuple):
            if len(fill) == 3:
                fill = fill + (255,)
            layer = Image.new("RGBA", self.im.size, fill)
        else:
            layer = fill if fill.size == self.im.size else fill.resize(self.im.size, Image.BILINEAR)
        if layer.mode == "RGBA":
            mask = ImageChops.multiply(mask, layer.getchannel("A"))
        self.im.paste(layer.convert("RGB"), (0, 0), mask)

    def rrect(self, b, radius, fill):
        m = self.mask()
        ImageDraw.Draw(m).rounded_rectangle(self.box(b), radius=self.s(radius), fill=255)
        self.paint(m, fill)

    def ring(self, b, radius, width, fill):
        """The rim of a rounded rectangle, `width` pixels wide, inside b."""
        outer = self.mask()
        ImageDraw.Draw(outer).rounded_rectangle(self.box(b), radius=self.s(radius), fill=255)
        inner = self.mask()
        ib = (b[0] + width, b[1] + width, b[2] - width, b[3] - width)
        ImageDraw.Draw(inner).rounded_rectangle(self.box(ib), radius=self.s(max(radius - width, 0)),
                                                fill=255)
        self.paint(ImageChops.subtract(outer, inner), fill)

    def ellipse(self, b, fill):
        m = self.mask()
        ImageDraw.Draw(m).ellipse(self.box(b), fill=255)
        self.paint(m, fill)

    def polygon(self, points, fill):
        m = self.mask()
        ImageDraw.Draw(m).polygon([(self.s(x), self.s(y)) for x, y in points], fill=255)
        self.paint(m, fill)

    def line(self, points, width, fill, joint="curve"):
        m = self.mask()
        d = ImageDraw.Draw(m)
        pts = [(self.s(x), self.s(y)) for x, y in points]
        d.line(pts, fill=255, width=self.s(width), joint=joint)
        r = self.s(width) / 2
        for x, y in (pts[0], pts[-1]):  # round caps
            d.ellipse([x - r, y - r, x + r, y + r], fill=255)
        self.paint(m, fill)

    def arc(self, b, start, end, width, fill):
        m = self.mask()
        ImageDraw.Draw(m).arc(self.box(b), start, end, fill=255, width=self.s(width))
        self.paint(m, fill)

    def rect(self, b, fill):
        m = self.mask()
        ImageDraw.Draw(m).rectangle(self.box(b), fill=255)
        self.paint(m, fill)

    def text(self, xy, text, size, fill, anchor="mm", bold=False):
        """Large text, drawn big and scaled down with the rest."""
        m = self.mask()
        ImageDraw.Draw(m).text((self.s(xy[0]), self.s(xy[1])), text, font=font(self.s(size)),
                               fill=255, anchor=anchor,
                               stroke_width=self.s(0.45) if bold else 0, stroke_fill=255)
        self.paint(m, fill)

    def final(self):
        return self.im.resize((self.w, self.h), Image.LANCZOS)


def small_text(im, xy, text, size, fill, anchor="mm", bold=False):
    """Text at its final size (crisp), optionally a little heavier."""
    k = 3
    w, h = im.size
    m = Image.new("L", (w * k, h * k), 0)
    ImageDraw.Draw(m).text((xy[0] * k, xy[1] * k), text, font=font(size * k), fill=255,
                           anchor=anchor, stroke_width=1 if bold else 0, stroke_fill=255)
    m = m.resize((w, h), Image.LANCZOS)
    layer = Image.new("RGBA", im.size, fill + (255,) if len(fill) == 3 else fill)
    im.alpha_composite(Image.composite(layer, Image.new("RGBA", im.size, (0, 0, 0, 0)), m))


def hstrip(frames):
    w = sum(f.size[0] for f in frames)
    h = frames[0].size[1]
    strip = Image.new("RGBA", (w, h))
    x = 0
    for f in frames:
        strip.paste(f, (x, 0))
        x += f.size[0]
    return strip


def save_bmp(im, name, exact=False):
    """An 8-bit palette bitmap; the picture must be opaque. With exact, a
    picture of at most 256 colours keeps every colour as it is (the
    library's palette lookup can pick a near neighbour)."""
    rgb = im.convert("RGB")
    colours = rgb.getcolors(256)
    if colours is not None and exact:
        index = {c: i for i, (_, c) in enumerate(colours)}
        p = Image.new("P", rgb.size)
        p.putpalette([v for _, c in colours for v in c] + [0] * (768 - 3 * len(colours)))
        p.putdata([index[c] for c in rgb.getdata()])
    elif colours is not None:
        pal = Image.new("P", (1, 1))
        flat = []
        for _, c in colours:
            flat.extend(c)
        pal.putpalette(flat + [0] * (768 - len(flat)))
        p = rgb.quantize(palette=pal, dither=Image.Dither.NONE)
    else:
        p = rgb.quantize(256, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    p.save(os.path.join(OUT, name + ".bmp"))
    return p


def save_png(im, name):
    """A palette PNG whose transparency lives in a tRNS chunk."""
    im = im.convert("RGBA")
    px = im.load()
    for y in range(im.size[1]):  # one entry for every invisible pixel
        for x in range(im.size[0]):
            if px[x, y][3] == 0:
                px[x, y] = (0, 0, 0, 0)
    p = im.quantize(256, method=Image.Quantize.FASTOCTREE, dither=Image.Dither.NONE)
    p.save(os.path.join(OUT, name + ".png"), optimize=True)
    return p


def save_ico(images, name):
    """A 32-bit icon (BMP entries with an AND mask), largest first."""
    entries = []
    for im in images:
        im = im.convert("RGBA")
        w, h = im.size
        xor = bytearray()
        for y in range(h - 1, -1, -1):
            for x in range(w):
                r, g, b, a = im.getpixel((x, y))
                xor += bytes((b, g, r, a))
        mask_stride = ((w + 31) // 32) * 4
        andmask = bytearray()
        for y in range(h - 1, -1, -1):
            row = bytearray(mask_stride)
            for x in range(w):
                if im.getpixel((x, y))[3] == 0:
                    row[x // 8] |= 0x80 >> (x % 8)
            andmask += row
        header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(xor) + len(andmask),
                             0, 0, 0, 0)
        entries.append((w, h, header + bytes(xor) + bytes(andmask)))
    data = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    for w, h, blob in entries:
        data += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    for _, _, blob in entries:
        data += blob
    with open(os.path.join(OUT, name + ".ico"), "wb") as f:
        f.write(data)


# ------------------------------------------------------- page backgrounds

def panel_colour(y):
    """The page background at row y: white fading to the panel colour."""
    if y < 150:
        return lerp(WHITE, PAGE, (y / 149) ** 1.4)
    return PAGE


def side_colour(y):
    if y < 150:
        return lerp((248, 250, 252), SIDE_PANEL, (y / 149) ** 1.2)
    return SIDE_PANEL


def panel_bitmap(width, colour_at, foot_line, foot_top, foot_bottom, divider=None):
    """A background strip: gradient, flat middle and a 10-pixel foot."""
    im = Image.new("RGBA", (width, 168))
    px = im.load()
    for y in range(168):
        if y < 158:
            c = colour_at(y)
        elif y == 158:
            c = foot_line
        else:
            c = lerp(foot_top, foot_bottom, (y - 159) / 8)
        for x in range(width):
            px[x, y] = c + (255,)
    if divider:
        for y in range(168):
            px[0, y] = divider[0] + (255,)
            px[1, y] = divider[1] + (255,)
    return im


def make_panels():
    save_bmp(panel_bitmap(5, panel_colour, (214, 228, 242), (230, 240, 250), (222, 235, 248)),
             "panel")
    save_bmp(panel_bitmap(7, side_colour, (200, 216, 230), (214, 228, 239), (206, 222, 235),
                          divider=((206, 219, 231), (246, 249, 251))), "side_panel")


def make_picture_frame():
    """The white card behind the network picture (38 x 180, margins 15)."""
    w, h = 38, 180
    bg = Image.new("RGBA", (w, h))
    px = bg.load()
    for y in range(h):
        for x in range(w):
            px[x, y] = panel_colour(y) + (255,)
    big = Big(w, h)
    big.im = bg.resize(big.im.size, Image.NEAREST)
    big.rrect((0, 7, w, 180), 8, (226, 236, 246))            # soft shadow
    big.rrect((0, 6, w, 178.5), 8, (200, 221, 240))          # pale blue rim
    # The card is white; its lower part, where the line under the picture
    # and the binding links sit, fades into the page colour that the links'
    # background brush has.
    # The flat inside is laid at the final size, so that its colours stay
    # exact in the palette.
    def card(y):
        return (WHITE if y < 138 else CARD_FOOT if y > 146
                else lerp(WHITE, CARD_FOOT, (y - 138) / 8))

    big.rrect((1, 7, w - 1, 177.5), 7, WHITE)
    im = big.final()
    px = im.load()
    for y in range(7, 178):
        for x in range(w):
            if px[x, y][:3] == WHITE or (3 <= x < w - 3 and 14 <= y < 171):
                px[x, y] = card(y) + (255,)
    save_bmp(im, "picture_frame", exact=True)


def pill(width, height, top, bottom, background, name):
    big = Big(width, height, background)
    grad = vgradient(width, height, top, bottom)
    big.rrect((0, 0, width, height), height / 2, shade(bottom, -0.08))
    m = big.mask()
    ImageDraw.Draw(m).rounded_rectangle(big.box((0.7, 0.7, width - 0.7, height - 0.7)),
                                        radius=big.s(height / 2 - 0.7), fill=255)
    big.paint(m, grad)
    big.rrect((3, 1.2, width - 3, 2.2), 1, shade(top, 0.25))  # top light
    save_bmp(big.final(), name)


def make_pills():
    pill(30, 21, (92, 196, 108), (52, 160, 72), WHITE, "pill_green")
    pill(30, 21, (255, 160, 60), (240, 116, 10), WHITE, "pill_orange")


def make_step_highlight():
    big = Big(26, 24, PANEL)
    big.rrect((0, 0, 26, 24), 5, BLUE_DARK)
    m = big.mask()
    ImageDraw.Draw(m).rounded_rectangle(big.box((0.8, 0.8, 25.2, 23.2)), radius=big.s(4.2),
                                        fill=255)
    big.paint(m, vgradient(26, 24, (72, 160, 245), (34, 122, 214)))
    save_bmp(big.final(), "step_highlight")


def make_progress_bars():
    # The whole length: a blue groove.
    big = Big(18, 15, PANEL)
    big.rrect((0, 0, 18, 15), 5, (28, 96, 170))
    m = big.mask()
    ImageDraw.Draw(m).rounded_rectangle(big.box((1, 1, 17, 14)), radius=big.s(4), fill=255)
    big.paint(m, vgradient(18, 15, (36, 108, 186), (58, 140, 222)))
    track = big.final()
    save_bmp(track, "bar_track")
    # The part done: a light-blue bar lying in the groove. It is drawn over
    # the groove with the same margins, so its corners show the groove.
    under = Image.new("RGBA", (71, 15))
    under.paste(track.crop((0, 0, 5, 15)), (0, 0))
    under.paste(track.crop((5, 0, 13, 15)).resize((61, 15), Image.NEAREST), (5, 0))
    under.paste(track.crop((13, 0, 18, 15)), (66, 0))
    big = Big(71, 15)
    big.im = under.resize(big.im.size, Image.NEAREST)
    big.rrect((1.5, 1.5, 69.5, 13.5), 3.8, (88, 176, 244))
    m = big.mask()
    ImageDraw.Draw(m).rounded_rectangle(big.box((2.3, 2.3, 68.7, 12.7)), radius=big.s(3),
                                        fill=255)
    big.paint(m, vgradient(71, 15, (178, 226, 255), (110, 194, 250)))
    big.rrect((5, 3, 66, 4.2), 0.6, (226, 245, 255))
    save_bmp(big.final(), "bar_fill")


# --------------------------------------------------------------- buttons

def push_button(width, height, look, background):
    faces = {
        "normal": ((255, 255, 255), (236, 240, 244), (184, 194, 205)),
        "hover": ((246, 251, 255), (218, 236, 252), (110, 172, 232)),
        "pressed": ((210, 228, 246), (228, 240, 252), (74, 144, 217)),
        "disabled": ((243, 244, 245), (243, 244, 245), (210, 214, 218)),
    }
    top, bottom, border = faces[look]
    big = Big(width, height, background)
    big.rrect((0, 0, width, height), 3, border)
    m = big.mask()
    ImageDraw.Draw(m).rounded_rectangle(big.box((1, 1, width - 1, height - 1)), radius=big.s(2),
                                        fill=255)
    big.paint(m, vgradient(width, height, top, bottom))
    return big.final()


def make_push_buttons():
    looks = ["normal", "hover", "pressed", "disabled"]
    for width, name in ((60, "button_60"), (85, "button_85"), (120, "button_120")):
        save_bmp(hstrip([push_button(width, 24, l, (242, 246, 250)) for l in looks]), name)


def green_face(width, height, look, radius):
    faces = {
        "normal": ((96, 200, 112), (52, 160, 70), (40, 136, 58)),
        "hover": ((118, 214, 132), (66, 178, 84), (44, 146, 62)),
        "pressed": ((48, 150, 66), (62, 168, 80), (34, 118, 50)),
        "disabled": ((204, 210, 216), (190, 197, 204), (176, 183, 190)),
    }
    top, bottom, border = faces[look]
    big = Big(width, height, PANEL)
    big.rrect((0, 0, width, height), radius, border)
    m = big.mask()
    ImageDraw.Draw(m).rounded_rectangle(big.box((1, 1, width - 1, height - 1)),
                                        radius=big.s(radius - 1), fill=255)
    big.paint(m, vgradient(width, height, top, bottom))
    if look != "pressed":
        big.rrect((radius, 1.4, width - radius, 2.4), 0.5, shade(top, 0.22))
    return big


def make_green_button():
    looks = ["normal", "hover", "pressed", "disabled"]
    save_bmp(hstrip([green_face(94, 29, l, 4).final() for l in looks]), "green_button")


def glyph_arrow(big, cx, cy, colour):
    """A round badge with an arrow pointing right: switch it on."""
    big.ellipse((cx - 11, cy - 11, cx + 11, cy + 11), colour)
    c = (72, 176, 88)
    big.line([(cx - 5, cy), (cx + 4, cy)], 2.6, c)
    big.line([(cx + 0.5, cy - 4.5), (cx + 5, cy), (cx + 0.5, cy + 4.5)], 2.6, c, joint=None)


def glyph_up(big, cx, cy, colour):
    """A round badge with an arrow pointing up: upgrade."""
    big.ellipse((cx - 11, cy - 11, cx + 11, cy + 11), colour)
    c = (72, 176, 88)
    big.line([(cx, cy + 5), (cx, cy - 4)], 2.6, c)
    big.line([(cx - 4.5, cy - 0.5), (cx, cy - 5), (cx + 4.5, cy - 0.5)], 2.6, c, joint=None)


def glyph_restart(big, cx, cy, colour):
    """A circular arrow: restart."""
    big.arc((cx - 9, cy - 9, cx + 9, cy + 9), 320, 250, 3, colour)
    big.polygon([(cx + 1, cy - 14), (cx + 7.5, cy - 9), (cx + 0.5, cy - 4.5)], colour)


def make_large_buttons():
    specs = (("large_enable", "立即开启", glyph_arrow),
             ("large_upgrade", "立即升级", glyph_up),
             ("large_restart", "立即重启", glyph_restart))
    for name, label, glyph in specs:
        frames = []
        for look in ("normal", "hover", "pressed"):
            big = green_face(170, 51, look, 5)
            dy = 1 if look == "pressed" else 0
            glyph(big, 42, 25.5 + dy, WHITE)
            big.text((100, 25 + dy), label, 21, WHITE, bold=True)
            frames.append(big.final())
        save_bmp(hstrip(frames), name)


def switch_face(on, look):
    w, h = 76, 22
    big = Big(w, h, PANEL)
    if on:
        tops = {"normal": (96, 200, 112), "hover": (116, 214, 130), "pressed": (62, 160, 78)}
        bottoms = {"normal": (52, 160, 70), "hover": (68, 178, 86), "pressed": (46, 140, 62)}
        big.rrect((0, 0, w, h), h / 2, (40, 136, 58))
        m = big.mask()
        ImageDraw.Draw(m).rounded_rectangle(big.box((1, 1, w - 1, h - 1)), radius=big.s(h / 2 - 1),
                                            fill=255)
        big.paint(m, vgradient(w, h, tops[look], bottoms[look]))
        big.ellipse((w - 20.5, 2.5, w - 2.5, 19.5), (34, 120, 50))
        big.ellipse((w - 20, 2, w - 3, 19), WHITE)
        im = big.final()
        small_text(im, (30, 11), "已开启", 12, WHITE, bold=True)
    else:
        faces = {"normal": ((236, 239, 242), (218, 223, 228)),
                 "hover": ((244, 247, 250), (226, 232, 238)),
                 "pressed": ((210, 216, 222), (222, 227, 232))}
        top, bottom = faces[look]
        big.rrect((0, 0, w, h), h / 2, (184, 193, 203))
        m = big.mask()
        ImageDraw.Draw(m).rounded_rectangle(big.box((1, 1, w - 1, h - 1)), radius=big.s(h / 2 - 1),
                                            fill=255)
        big.paint(m, vgradient(w, h, top, bottom))
        big.ellipse((2, 2.5, 19.5, 20), (176, 186, 196))
        big.ellipse((3, 2, 19, 18.5), WHITE)
        im = big.final()
        small_text(im, (47, 11), "已关闭", 12, (120, 130, 142), bold=True)
    return im


def make_switches():
    for on, name in ((True, "switch_on"), (False, "switch_off")):
        save_bmp(hstrip([switch_face(on, l) for l in ("normal", "hover", "pressed")]), name)


# ----------------------------------------------------------------- popups

CAPTION_ROWS = 32


def caption_colour(y):
    return lerp((52, 148, 238), (30, 118, 212), y / (CAPTION_ROWS - 1))


def make_popup_frame():
    """70 x 222: caption band, white body, light footer (margins 6, 50, 6, 60)."""
    w, h = 70, 222
    im = Image.new("RGBA", (w, h))
    px = im.load()
    footer_top = h - 51
    for y in range(h):
        for x in range(w):
            if y < CAPTION_ROWS:
                c = caption_colour(y)
            elif y < footer_top:
                c = WHITE
            elif y == footer_top:
                c = (226, 232, 238)
            else:
                c = FOOTER
            px[x, y] = c + (255,)
    rim_caption = (26, 104, 190)
    rim = (166, 186, 206)
    for y in range(h):
        edge = rim_caption if y < CAPTION_ROWS else rim
        px[0, y] = edge + (255,)
        px[w - 1, y] = edge + (255,)
    for x in range(w):
        px[x, 0] = rim_caption + (255,)
        px[x, h - 1] = rim + (255,)
    for x in range(1, w - 1):  # a light line under the caption's rim
        px[x, 1] = shade(caption_colour(1), 0.18) + (255,)
    save_bmp(im, "popup_frame")


def make_close_button():
    w, h = 47, 22
    frames = []
    for look in ("normal", "hover", "pressed", "disabled"):
        bg = Image.new("RGBA", (w, h))
        px = bg.load()
        for y in range(h):
            c = caption_colour(y)
            if y == 0:
                c = (26, 104, 190)
            elif y == 1:
                c = shade(caption_colour(1), 0.18)
            for x in range(w):
                px[x, y] = c + (255,)
        big = Big(w, h)
        big.im = bg.resize(big.im.size, Image.NEAREST)
        if look == "hover":
            big.rect((0, 0, w, h), (232, 72, 80))
        elif look == "pressed":
            big.rect((0, 0, w, h), (182, 36, 46))
        mark = WHITE if look != "disabled" else (150, 194, 240)
        cx, cy, r = w / 2, h / 2, 4.6
        big.line([(cx - r, cy - r), (cx + r, cy + r)], 1.6, mark)
        big.line([(cx - r, cy + r), (cx + r, cy - r)], 1.6, mark)
        frames.append(big.final())
    save_bmp(hstrip(frames), "close_button")


def make_check_boxes():
    """Eight 13 x 13 boxes; magenta outside a box is transparent."""
    looks = {
        False: {"normal": (WHITE, (150, 163, 176)), "hover": ((240, 247, 255), (61, 143, 224)),
                "pressed": ((214, 232, 250), (43, 123, 208)),
                "disabled": ((240, 240, 240), (200, 200, 200))},
        True: {"normal": (BLUE, (30, 118, 212)), "hover": ((80, 162, 246), (45, 132, 226)),
               "pressed": ((31, 115, 201), (22, 96, 176)),
               "disabled": ((185, 201, 217), (170, 186, 202))},
    }
    frames = []
    for checked in (False, True):
        for look in ("normal", "hover", "pressed", "disabled"):
            fill, border = looks[checked][look]
            big = Big(13, 13, WHITE)
            cover = big.mask()
            ImageDraw.Draw(cover).rounded_rectangle(big.box((0, 0, 13, 13)), radius=big.s(2.5),
                                                    fill=255)
            big.rrect((0, 0, 13, 13), 2.5, border)
            big.rrect((1, 1, 12, 12), 1.6, fill)
            if checked:
                big.line([(3.3, 6.8), (5.6, 9.1), (9.8, 4.2)], 1.7, WHITE, joint=None)
            im = big.final().convert("RGB")
            coverage = cover.resize((13, 13), Image.LANCZOS)
            px, cv = im.load(), coverage.load()
            for y in range(13):
                for x in range(13):
                    if cv[x, y] < 128:
                        px[x, y] = MAGENTA
            frames.append(im.convert("RGBA"))
    save_bmp(hstrip(frames), "check_boxes")


# ------------------------------------------------------------------ lists

def header_colour(y):
    return lerp((255, 255, 255), (236, 241, 246), y / 19)


def make_list_parts():
    im = Image.new("RGBA", (4, 21))
    px = im.load()
    line = (208, 216, 224)
    for y in range(21):
        bg = header_colour(y) if y < 20 else line
        px[0, y] = bg + (255,)
        fade = 1.0 if 4 <= y <= 16 else 0.35
        px[1, y] = (shade(bg, 0.6) if y < 20 else line) + (255,)
        px[2, y] = (lerp(bg, (190, 200, 211), fade) if y < 20 else line) + (255,)
        px[3, y] = (shade(bg, 0.6) if y < 20 else line) + (255,)
    save_bmp(im, "list_header")

    # Sort arrows sit at rows 8 to 12 of the header, over its background.
    arrows = Image.new("RGBA", (14, 5))
    ap = arrows.load()
    ink = (112, 126, 140)
    down = ["1111111", ".11111.", "..111..", "...1...", "......."]
    up = list(reversed(down))
    for y in range(5):
        for x in range(7):
            ap[x, y] = (ink if down[y][x] == "1" else header_colour(8 + y)) + (255,)
            ap[7 + x, y] = (ink if up[y][x] == "1" else header_colour(8 + y)) + (255,)
    save_bmp(arrows, "sort_arrows")

    row = Image.new("RGBA", (5, 63))
    rp = row.load()
    for y in range(63):
        c = WHITE if y < 61 else ((243, 245, 247) if y == 61 else (226, 231, 236))
        for x in range(5):
            rp[x, y] = c + (255,)
    save_bmp(row, "list_row")

    sel = Image.new("RGBA", (5, 63))
    sp = sel.load()
    for y in range(63):
        if y == 0:
            c = (206, 228, 249)
        elif y >= 61:
            c = (184, 214, 243)
        else:
            c = lerp((238, 246, 254), (216, 234, 252), y / 60)
        for x in range(5):
            sp[x, y] = c + (255,)
    save_bmp(sel, "list_row_selected")


# ------------------------------------------------------------ PNG pictures

def feature_icon(kind):
    big = Big(32, 32)
    big.ellipse((1, 1, 31, 31), vgradient(32, 32, (72, 160, 245), (34, 122, 214)))
    w = WHITE
    if kind == "server":
        big.rrect((8, 8, 22, 14), 1.5, w)
        big.rrect((8, 15.5, 22, 21.5), 1.5, w)
        for y in (11, 18.5):
            big.ellipse((18.3, y - 1, 20.3, y + 1), BLUE)
            big.rect((10.5, y - 0.6, 15, y + 0.6), BLUE)
        # a padlock at the lower right
        big.arc((18.5, 16.5, 25.5, 24), 180, 360, 1.5, w)
        big.rrect((17, 20, 27, 27), 1.5, (255, 196, 64))
        big.rect((21.4, 22, 22.6, 25), (168, 110, 10))
    elif kind == "shield":
        big.polygon([(16, 6.5), (24.5, 9.5), (24, 17), (21, 22.5), (16, 26), (11, 22.5),
                     (8, 17), (7.5, 9.5)], w)
        big.line([(11.8, 16), (15, 19.2), (20.5, 12.8)], 2.2, BLUE, joint=None)
    elif kind == "flame":
        big.polygon([(16, 5.5), (19, 10), (22.5, 14), (23.5, 19), (21.5, 24), (16, 27),
                     (10.5, 24), (8.5, 19), (10, 14.5), (12.5, 17), (13, 12), (15, 9)], w)
        big.polygon([(16, 15), (18.5, 19), (18.5, 23), (16, 25), (13.5, 23), (13.5, 20)],
                    (255, 170, 60))
    elif kind == "pulse":
        big.line([(6.5, 17), (11, 17), (13.5, 10), (17, 23), (19.5, 14), (21.5, 17),
                  (25.5, 17)], 2.2, w)
    elif kind == "list":
        for y in (10.5, 16, 21.5):
            big.ellipse((8.5, y - 1.6, 11.7, y + 1.6), w)
            big.rrect((13.5, y - 1.1, 23.5, y + 1.1), 1, w)
    return big.final()


def make_feature_icons():
    kinds = ["server", "shield", "flame", "pulse", "list"]
    save_png(hstrip([feature_icon(k) for k in kinds]), "feature_icons")


ALERT = ((255, 178, 80), (240, 116, 10))
NORMAL = ((98, 182, 255), (36, 128, 226))


def warning_badge(big, cx, cy):
    big.ellipse((cx - 9.5, cy - 9.5, cx + 9.5, cy + 9.5), WHITE)
    big.ellipse((cx - 8, cy - 8, cx + 8, cy + 8), (226, 48, 52))
    big.rrect((cx - 1.3, cy - 5, cx + 1.3, cy + 1.8), 1.2, WHITE)
    big.ellipse((cx - 1.4, cy + 3, cx + 1.4, cy + 5.8), WHITE)


def computer_frame(state):
    big = Big(64, 64)
    top, bottom = NORMAL if state == 0 else ALERT
    body = (60, 76, 96)
    big.rrect((6, 10, 58, 46), 3.5, body)
    big.rrect((9, 13, 55, 42), 1.5, vgradient(64, 64, shade(top, 0.15), bottom))
    big.polygon([(9, 13), (34, 13), (20, 42), (9, 42)], (255, 255, 255, 40))  # shine
    big.polygon([(28, 46), (36, 46), (38, 53), (26, 53)], (92, 108, 128))
    big.rrect((19, 52.5, 45, 56), 1.8, body)
    if state == 2:
        warning_badge(big, 51, 14)
    return big.final()


def router_frame(state):
    big = Big(64, 64)
    top, bottom = NORMAL if state == 0 else ALERT
    dark = (60, 76, 96)
    big.line([(17, 30), (13, 12)], 2.6, dark)
    big.line([(47, 30), (51, 12)], 2.6, dark)
    big.ellipse((10.5, 9, 15.5, 14), dark)
    big.ellipse((48.5, 9, 53.5, 14), dark)
    big.rrect((6, 28, 58, 48), 5, dark)
    big.rrect((8, 30, 56, 46), 4, vgradient(64, 64, shade(top, 0.15), bottom))
    big.rect((10, 31, 54, 33.5), shade(top, 0.35))
    for i in range(4):
        x = 16 + i * 7
        big.ellipse((x - 1.8, 38.2, x + 1.8, 41.8), WHITE if i < 3 else (190, 255, 190))
    big.rrect((20, 48, 27, 52), 1, dark)
    big.rrect((37, 48, 44, 52), 1, dark)
    if state == 2:
        warning_badge(big, 51, 11.5)
    return big.final()


def make_network_devices():
    save_png(hstrip([computer_frame(s) for s in range(3)]), "computer")
    save_png(hstrip([router_frame(s) for s in range(3)]), "router")


def make_link_glyphs():
    frames = []
    for kind in range(6):
        big = Big(12, 12)
        if kind == 0:
            big.ellipse((3, 3, 9, 9), (170, 222, 180))
        elif kind == 1:
            big.ellipse((1.5, 1.5, 10.5, 10.5), (198, 238, 206))
            big.ellipse((2.5, 2.5, 9.5, 9.5), (38, 150, 64))
        else:
            colour = (251, 208, 160) if kind in (2, 4) else ORANGE
            pointing_left = kind in (2, 3)
            for dx in (-1.8, 2.2):
                if pointing_left:
                    pts = [(6.5 + dx, 2.5), (3 + dx, 6), (6.5 + dx, 9.5)]
                else:
                    pts = [(5.5 - dx, 2.5), (9 - dx, 6), (5.5 - dx, 9.5)]
                big.line(pts, 1.7, colour, joint=None)
        frames.append(big.final())
    save_png(hstrip(frames), "link_glyphs")


def make_title_plate():
    """A ribbon for white section titles; its 3-pixel fold hangs left."""
    w, h = 102, 27
    big = Big(w, h)
    big.polygon([(0, 22), (3, 22), (3, 27)], (18, 76, 138))
    big.polygon([(0, 0), (w, 0), (w - 7, 11), (w, 22), (0, 22)],
                vgradient(w, h, (64, 158, 244), (30, 118, 212)))
    big.rect((0, 0, w - 1, 1), (110, 184, 250))
    save_png(big.final(), "title_plate")


def make_network_diagram():
    """The introduction's picture: one computer linked to two below it."""
    w, h = 269, 225
    big = Big(w, h)
    big.ellipse((8, 20, 261, 222), (232, 243, 253))
    big.ellipse((36, 46, 233, 208), (220, 236, 252))
    line = (120, 178, 236)
    hub = (134.5, 118)
    for end in ((64, 168), (205, 168), (134.5, 76)):
        big.line([hub, end], 3, line)
    big.ellipse((hub[0] - 9, hub[1] - 9, hub[0] + 9, hub[1] + 9), WHITE)
    big.ellipse((hub[0] - 6, hub[1] - 6, hub[0] + 6, hub[1] + 6), BLUE)
    for t in (0.33, 0.66):
        for end in ((64, 168), (205, 168)):
            x = hub[0] + (end[0] - hub[0]) * t
            y = hub[1] + (end[1] - hub[1]) * t
            big.ellipse((x - 3, y - 3, x + 3, y + 3), (63, 169, 80))

    def monitor(cx, cy, scale, top, bottom):
        s = scale
        body = (60, 76, 96)
        big.rrect((cx - 30 * s, cy - 24 * s, cx + 30 * s, cy + 16 * s), 4 * s, body)
        big.rrect((cx - 27 * s, cy - 21 * s, cx + 27 * s, cy + 13 * s), 2 * s,
                  vgradient(w, h, top, bottom))
        big.polygon([(cx - 27 * s, cy - 21 * s), (cx + 2 * s, cy - 21 * s),
                     (cx - 12 * s, cy + 13 * s), (cx - 27 * s, cy + 13 * s)], (255, 255, 255, 38))
        big.polygon([(cx - 5 * s, cy + 16 * s), (cx + 5 * s, cy + 16 * s),
                     (cx + 7 * s, cy + 24 * s), (cx - 7 * s, cy + 24 * s)], (92, 108, 128))
        big.rrect((cx - 16 * s, cy + 23.5 * s, cx + 16 * s, cy + 27.5 * s), 2 * s, body)

    monitor(134.5, 52, 1.15, (120, 196, 255), (36, 128, 226))
    monitor(64, 176, 0.9, (150, 210, 255), (70, 150, 232))
    monitor(205, 176, 0.9, (150, 210, 255), (70, 150, 232))
    # A shield over the top computer: the protection.
    sx, sy = 176, 24
    big.polygon([(sx, sy - 17), (sx + 15, sy - 11), (sx + 14, sy + 3), (sx + 8, sy + 13),
                 (sx, sy + 19), (sx - 8, sy + 13), (sx - 14, sy + 3), (sx - 15, sy - 11)], WHITE)
    big.polygon([(sx, sy - 14), (sx + 12, sy - 9), (sx + 11.3, sy + 2.5), (sx + 6.5, sy + 11),
                 (sx, sy + 16), (sx - 6.5, sy + 11), (sx - 11.3, sy + 2.5), (sx - 12, sy - 9)],
                vgradient(w, h, (92, 200, 110), (40, 150, 60)))
    big.line([(sx - 6, sy + 1), (sx - 1.5, sy + 5.5), (sx + 6.5, sy - 4)], 3, WHITE, joint=None)
    save_png(big.final(), "network_diagram")


def make_digits():
    frames = []
    for ch in "0123456789,":
        im = Image.new("RGBA", (10, 13), (0, 0, 0, 0))
        if ch == ",":
            big = Big(10, 13)
            big.ellipse((3.2, 8.2, 6.6, 11.6), ORANGE)
            big.polygon([(5, 10.5), (6.6, 10), (5.4, 13), (3.8, 13)], ORANGE)
            im = big.final()
        else:
            small_text(im, (5, 6.6), ch, 15, ORANGE, bold=True)
        frames.append(im)
    save_png(hstrip(frames), "digits")


def make_step_numbers():
    frames = []
    for label in ("1.", "2."):
        big = Big(27, 27)
        big.text((13, 14), label, 27, (54, 160, 72), bold=True)
        frames.append(big.final())
    save_png(hstrip(frames), "step_numbers")


def make_chevron():
    big = Big(9, 9)
    c = (130, 164, 192)
    for x0 in (1.2, 4.6):
        big.line([(x0, 1.6), (x0 + 3, 4.5), (x0, 7.4)], 1.3, c, joint=None)
    save_png(big.final(), "chevron")


def message_icon(kind):
    big = Big(41, 40)
    colours = {"success": ((92, 196, 108), (46, 156, 68)),
               "warning": ((255, 170, 64), (240, 116, 10)),
               "error": ((246, 96, 100), (214, 40, 48)),
               "info": ((88, 170, 248), (32, 120, 214)),
               "question": ((88, 170, 248), (32, 120, 214))}
    top, bottom = colours[kind]
    big.ellipse((2.5, 2, 38.5, 38), vgradient(41, 40, top, bottom))
    if kind == "success":
        big.line([(12, 20.5), (18, 26.5), (29, 14.5)], 3.6, WHITE, joint=None)
    elif kind in ("warning", "error"):
        big.rrect((18.3, 9.5, 22.7, 24), 2.2, WHITE)
        big.ellipse((18.1, 26.5, 22.9, 31.3), WHITE)
    elif kind == "info":
        big.ellipse((18.1, 8.5, 22.9, 13.3), WHITE)
        big.rrect((18.3, 16, 22.7, 31), 2.2, WHITE)
    else:
        big.arc((14, 8.5, 27, 21.5), 200, 360, 3.6, WHITE)
        big.arc((14, 8.5, 27, 21.5), 0, 60, 3.6, WHITE)
        big.line([(23.8, 19.5), (20.5, 22), (20.5, 25)], 3.6, WHITE, joint=None)
        big.ellipse((18.1, 27.5, 22.9, 32.3), WHITE)
    return big.final()


def make_message_icons():
    kinds = ["success", "warning", "error", "info", "question"]
    save_png(hstrip([message_icon(k) for k in kinds]), "message_icons")


# ------------------------------------------------------------------ icons

def product_icon(size):
    big = Big(48, 48)
    big.polygon([(24, 2), (42, 8.5), (41, 25), (35, 36), (24, 45.5), (13, 36), (7, 25),
                 (6, 8.5)], (20, 90, 170))
    big.polygon([(24, 4.5), (39.8, 10.2), (38.9, 24.6), (33.5, 34.6), (24, 43), (14.5, 34.6),
                 (9.1, 24.6), (8.2, 10.2)], vgradient(48, 48, (84, 168, 250), (28, 112, 206)))
    hub, ends = (24, 25), ((24, 13.5), (15, 31.5), (33, 31.5))
    for e in ends:
        big.line([hub, e], 2.2, WHITE)
    for e in ends:
        big.ellipse((e[0] - 3.6, e[1] - 3.6, e[0] + 3.6, e[1] + 3.6), WHITE)
    big.ellipse((hub[0] - 2.6, hub[1] - 2.6, hub[0] + 2.6, hub[1] + 2.6), WHITE)
    return big.im.resize((size, size), Image.LANCZOS)


def program_icon(size):
    big = Big(32, 32)
    big.rrect((3, 5, 29, 28), 2.5, (96, 112, 132))
    big.rrect((4, 6, 28, 27), 1.8, WHITE)
    big.rect((4, 6, 28, 11), (70, 150, 230))
    big.rect((4, 10.2, 28, 11), (48, 120, 200))
    big.ellipse((23.2, 7.3, 25.8, 9.9), WHITE)
    for y in (15, 19, 23):
        big.rrect((8, y - 0.9, 24 if y != 23 else 18, y + 0.9), 0.9, (196, 206, 218))
    return big.im.resize((size, size), Image.LANCZOS)


def make_icons():
    save_ico([product_icon(s) for s in (48, 32, 16)], "popup")
    save_ico([program_icon(s) for s in (32, 16)], "program")


def main():
    if not os.path.exists(FONT_PATH):
        sys.exit("fonts-wqy-microhei is needed: " + FONT_PATH)
    os.makedirs(OUT, exist_ok=True)
    make_panels()
    make_picture_frame()
    make_pills()
    make_step_highlight()
    make_progress_bars()
    make_push_buttons()
    make_green_button()
    make_large_buttons()
    make_switches()
    make_popup_frame()
    make_close_button()
    make_check_boxes()
    make_list_parts()
    make_feature_icons()
    make_network_devices()
    make_link_glyphs()
    make_title_plate()
    make_network_diagram()
    make_digits()
    make_step_numbers()
    make_chevron()
    make_message_icons()
    make_icons()
    print("wrote the skin images to", OUT)


if __name__ == "__main__":
    main()
