#!/usr/bin/python3
"""Lays every image of src/res/images/ out on one sheet, three times
enlarged, transparent ones over a checkerboard, and checks each image's
size against the table below. For looking at the artwork:

    /usr/bin/python3 tools/artwork/contact_sheet.py [OUTPUT.png]
"""

import os
import sys

from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
IMAGES = os.path.join(ROOT, "src", "res", "images")
FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
ZOOM = 3

# file, width, height, resource id
SIZES = [
    ("switch_on.bmp", 228, 22, 5004), ("switch_off.bmp", 228, 22, 5005),
    ("button_60.bmp", 240, 24, 5009), ("button_85.bmp", 340, 24, 5010),
    ("button_120.bmp", 480, 24, 5011), ("large_enable.bmp", 510, 51, 5012),
    ("large_upgrade.bmp", 510, 51, 5013), ("large_restart.bmp", 510, 51, 5014),
    ("green_button.bmp", 376, 29, 5015), ("panel.bmp", 5, 168, 5016),
    ("side_panel.bmp", 7, 168, 5017), ("pill_green.bmp", 30, 21, 5019),
    ("pill_orange.bmp", 30, 21, 5020), ("step_highlight.bmp", 26, 24, 5021),
    ("picture_frame.bmp", 38, 180, 5022), ("close_button.bmp", 188, 22, 5023),
    ("check_boxes.bmp", 104, 13, 5025), ("bar_track.bmp", 18, 15, 5026),
    ("bar_fill.bmp", 71, 15, 5027), ("list_header.bmp", 4, 21, 5101),
    ("sort_arrows.bmp", 14, 5, 5103), ("list_row.bmp", 5, 63, 5104),
    ("list_row_selected.bmp", 5, 63, 5105), ("popup_frame.bmp", 70, 222, 5111),
    ("feature_icons.png", 160, 32, 6001), ("computer.png", 192, 64, 6002),
    ("router.png", 192, 64, 6003), ("link_glyphs.png", 72, 12, 6004),
    ("title_plate.png", 102, 27, 6007), ("network_diagram.png", 269, 225, 6008),
    ("digits.png", 110, 13, 6009), ("step_numbers.png", 54, 27, 6010),
    ("chevron.png", 9, 9, 6011), ("message_icons.png", 205, 40, 6012),
]


def checkerboard(w, h, step=6):
    im = Image.new("RGBA", (w, h), (255, 255, 255, 255))
    d = ImageDraw.Draw(im)
    for y in range(0, h, step):
        for x in range(0, w, step):
            if (x // step + y // step) % 2:
                d.rectangle([x, y, x + step - 1, y + step - 1], fill=(214, 214, 214, 255))
    return im


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "/tmp/norvak_artwork.png"
    label_font = ImageFont.truetype(FONT, 13)
    tiles = []
    bad = []
    for name, w, h, rid in SIZES:
        im = Image.open(os.path.join(IMAGES, name))
        if im.size != (w, h):
            bad.append("%s is %dx%d, not %dx%d" % (name, im.size[0], im.size[1], w, h))
        big = im.convert("RGBA").resize((im.size[0] * ZOOM, im.size[1] * ZOOM), Image.NEAREST)
        tile = checkerboard(*big.size)
        tile.alpha_composite(big)
        tiles.append(("%d %s %dx%d" % (rid, name, w, h), tile))
    sheet_w = 1600
    x = y = 10
    row_h = 0
    placed = []
    for label, tile in tiles:
        tw, th = tile.size[0], tile.size[1] + 18
        if x + tw > sheet_w - 10 and x > 10:
            x = 10
            y += row_h + 14
            row_h = 0
        placed.append((x, y, label, tile))
        x += max(tw, 150) + 16
        row_h = max(row_h, th)
    sheet = Image.new("RGBA", (sheet_w, y + row_h + 10), (250, 250, 250, 255))
    d = ImageDraw.Draw(sheet)
    for x, y, label, tile in placed:
        d.text((x, y), label, font=label_font, fill=(60, 60, 60, 255))
        sheet.paste(tile, (x, y + 18))
    sheet.convert("RGB").save(out)
    print("wrote", out)
    for b in bad:
        print("SIZE MISMATCH:", b)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
