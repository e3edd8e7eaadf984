#include "controls/DVListView.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <vector>

#include "toolkit/Gdi.h"

namespace {

// What the user has typed into any of the lists: one buffer for the
// process, read and written on the user-interface thread only.
struct TypeAheadState {
    wchar_t text[CDVListView::kTypeAheadLength] = {};
    int length = 0;
    DWORD lastTick = 0;
    bool typedBefore = false;
};

TypeAheadState g_typeAhead;

// Signed client or screen coordinates of a mouse message.
int PointX(LPARAM lParam)
{
    return static_cast<short>(LOWORD(lParam));
}
int PointY(LPARAM lParam)
{
    return static_cast<short>(HIWORD(lParam));
}

// A comparison's answer as -1, 0 or 1, reversed for descending order (any
// negative or positive answer counts, INT_MIN too).
int Directed(int result, bool ascending)
{
    result = (result > 0) - (result < 0);
    return ascending ? result : -result;
}

}  // namespace

// Holds the cell geometry of one paint; paints do not nest, a print from
// inside a paint keeps the outer one's.
class CDVListView::PaintGeometryScope {
public:
    explicit PaintGeometryScope(const CDVListView& list)
        : m_geometry(list.m_paintGeometry), m_outer(m_geometry.active)
    {
        if (!m_outer) m_geometry = PaintGeometry{true};
    }
    ~PaintGeometryScope()
    {
        if (!m_outer) m_geometry = PaintGeometry{};
    }
    PaintGeometryScope(const PaintGeometryScope&) = delete;
    PaintGeometryScope& operator=(const PaintGeometryScope&) = delete;

private:
    PaintGeometry& m_geometry;
    bool m_outer;
};

CDVListView::~CDVListView()
{
    // The window outlives the object: its rows must not outlive both.
    if (m_hWnd && ::IsWindow(m_hWnd)) DeleteAllRows();
}

BOOL CDVListView::SetHeaderSkin(bool skinned, HFONT font, HBITMAP headerImage,
                                HBITMAP sortArrowImage, COLORREF textColour)
{
    if (!IsWindow()) return FALSE;
    // A list view has its header only in the report view, so that comes first.
    const DWORD style = GetStyle();
    if ((style & LVS_TYPEMASK) != LVS_REPORT)
        ::SetWindowLongW(m_hWnd, GWL_STYLE,
                         static_cast<LONG>((style & ~LVS_TYPEMASK) | LVS_REPORT));

    m_bSkinnedHeader = false;
    if (skinned) {
        HWND header = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
        if (header && (m_header.m_hWnd == header || m_header.SubclassWindow(header))) {
            m_header.SetSkin(font, headerImage, sortArrowImage, textColour);
            m_bSkinnedHeader = true;
        }
    }
    ModifyStyle(0, LVS_SHOWSELALWAYS | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    // Lay the header out again with the skin's height.
    RECT client = {};
    GetClientRect(&client);
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));

    InitColumns();
    return TRUE;
}

void CDVListView::SetRowBackgrounds(HBITMAP normal, HBITMAP selected, HBITMAP kind1,
                                    HBITMAP kind2)
{
    m_bmpRowNormal = normal;
    m_bmpRowSelected = selected;
    m_bmpRowKind1 = kind1;
    m_bmpRowKind2 = kind2;
}

int CDVListView::InsertTextColumn(int index, const wchar_t* title, int width, int format)
{
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.fmt = format;
    column.cx = width;
    column.pszText = const_cast<wchar_t*>(title);
    return static_cast<int>(
        SendMessage(LVM_INSERTCOLUMNW, index, reinterpret_cast<LPARAM>(&column)));
}

int CDVListView::AddRow(_LVITEMDATA_BASE* row)
{
    if (!row || !m_hWnd || m_rows.size() >= static_cast<size_t>(INT_MAX)) return -1;
    const int index = static_cast<int>(m_rows.size());
    try {
        m_rows.emplace_back(row);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    bool shown;
    if (IsOwnerData()) {
        shown = ShowRowCount();
    } else {
        // An empty item stands for the row; an index past the end appends.
        LVITEMW item = {};
        item.iItem = INT_MAX;
        shown = SendMessage(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)) == index;
    }
    if (!shown) {
        m_rows.back().release();  // stays the caller's
        m_rows.pop_back();
        return -1;
    }
    return index;
}

size_t CDVListView::AddRows(RowVector& rows)
{
    if (rows.empty() || !m_hWnd) return 0;
    const size_t before = m_rows.size();
    if (rows.size() > static_cast<size_t>(INT_MAX) - before) return 0;
    for (const auto& row : rows)
        if (!row) return 0;
    try {
        m_rows.reserve(before + rows.size());
    } catch (const std::bad_alloc&) {
        return 0;
    }
    for (auto& row : rows) m_rows.push_back(std::move(row));
    bool shown = true;
    if (IsOwnerData()) {
        shown = ShowRowCount();
    } else {
        LVITEMW item = {};
        for (size_t index = before; shown && index < m_rows.size(); ++index) {
            item.iItem = INT_MAX;
            shown = SendMessage(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)) ==
                    static_cast<LRESULT>(index);
        }
    }
    if (!shown) {
        // The rows go back to the caller, and the control to the old count.
        for (size_t i = 0; i < rows.size(); ++i) rows[i] = std::move(m_rows[before + i]);
        m_rows.resize(before);
        if (IsOwnerData()) {
            ShowRowCount();
        } else {
            while (static_cast<size_t>(SendMessage(LVM_GETITEMCOUNT)) > before &&
                   SendMessage(LVM_DELETEITEM, before))
                ;
        }
        return 0;
    }
    const size_t added = rows.size();
    rows.clear();
    return added;
}

bool CDVListView::ShowRowCount()
{
    return SendMessage(LVM_SETITEMCOUNT, m_rows.size(), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL) !=
           0;
}

_LVITEMDATA_BASE* CDVListView::GetRowData(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_rows.size()) return nullptr;
    return m_rows[static_cast<size_t>(index)].get();
}

int CDVListView::GetRowCount() const
{
    return static_cast<int>(m_rows.size());
}

// The record goes only once the control has dropped its item: the owner's
// LVN_DELETEITEM still finds it at its index, and a row whose item could not
// be deleted keeps it.
BOOL CDVListView::DeleteRow(int index)
{
    if (!m_hWnd || !GetRowData(index)) return FALSE;
    if (!SendMessage(LVM_DELETEITEM, index)) return FALSE;
    m_rows.erase(m_rows.begin() + index);
    return TRUE;
}

BOOL CDVListView::DeleteAllRows()
{
    if (!m_hWnd) return FALSE;
    if (!SendMessage(LVM_DELETEALLITEMS)) return FALSE;
    RowVector rows;
    rows.swap(m_rows);  // the records go after the list is empty
    return TRUE;
}

void CDVListView::BeginUpdate()
{
    if (m_nUpdateDepth++ == 0 && m_hWnd) SendMessage(WM_SETREDRAW, FALSE);
}

void CDVListView::EndUpdate()
{
    if (m_nUpdateDepth == 0 || --m_nUpdateDepth != 0 || !m_hWnd) return;
    LayOutRows();
    SendMessage(WM_SETREDRAW, TRUE);
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
}

// The control lays its rows out at its first paint after they changed, and
// with redrawing on it sets both scroll bars there once more and draws each
// of them at once, before the paint of the frame draws them again; under
// Wine every draw of a themed bar takes milliseconds. Printed into a
// one-pixel context while redrawing is still off, the control lays the rows
// out then, and the paint that shows them draws the bars only with the frame.
void CDVListView::LayOutRows()
{
    UniqueDC dc(::CreateCompatibleDC(nullptr));
    if (!dc) return;
    PaintGeometryScope geometry(*this);
    // The control paints its header before its rows, here too, while the
    // list does not show; the paint that shows the rows paints the header
    // again (its redraw takes in the children), so this one is spared.
    if (m_header.m_hWnd) ::ValidateRect(m_header.m_hWnd, nullptr);
    DefWindowProc(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.get()), PRF_CLIENT);
}

// The sort keys of one sort by a text column, one per row, made before the
// sort, so that a sort costs one LCMapStringW per row instead of a StrCmpIW
// per comparison. LCMapStringW with NORM_IGNORECASE makes the keys of the
// comparison StrCmpIW does (CompareStringW with NORM_IGNORECASE in the
// thread's locale): comparing two keys as bytes gives the same answer,
// equality included, so the stable sort puts the rows in the very order it
// would put them in with StrCmpIW.
class CDVListView::SortKeyTable {
public:
    SortKeyTable(RowSortTextFunc text, int column)
        : m_text(text), m_column(column), m_locale(::GetThreadLocale())
    {
    }

    // Makes the key of every row, in order; false when a row has no text in
    // this column or its key could not be made. Throws std::bad_alloc.
    bool Build(const RowVector& rows)
    {
        m_entries.reserve(rows.size());
        for (const auto& row : rows) {
            const wchar_t* text = m_text(*row, m_column);
            const size_t offset = m_bytes.size();
            const int length = text ? AppendKey(text) : -1;
            if (length < 0) return false;
            m_entries.push_back(Entry{row.get(), offset, length});
        }
        return true;
    }

    // Sorts the rows by their keys, stable, and puts them into rows in the
    // new order; rows holds the same records as given to Build.
    void SortInto(RowVector& rows, bool ascending)
    {
        std::stable_sort(m_entries.begin(), m_entries.end(),
                         [this, ascending](const Entry& a, const Entry& b) {
                             return Directed(Compare(a, b), ascending) < 0;
                         });
        for (auto& row : rows) row.release();
        for (size_t i = 0; i < rows.size(); ++i) rows[i].reset(m_entries[i].row);
    }

private:
    struct Entry {
        _LVITEMDATA_BASE* row;
        size_t offset;  // into m_bytes
        int length;
    };
    static constexpr DWORD kKeyFlags = LCMAP_SORTKEY | NORM_IGNORECASE;

    int Compare(const Entry& x, const Entry& y) const
    {
        const int common = std::min(x.length, y.length);
        const int order = std::memcmp(m_bytes.data() + x.offset, m_bytes.data() + y.offset,
                                      static_cast<size_t>(common));
        return order ? order : (x.length > y.length) - (x.length < y.length);
    }

    // Appends the sort key of text to m_bytes; returns its length, or −1.
    int AppendKey(const wchar_t* text)
    {
        BYTE small[512];
        int length = ::LCMapStringW(m_locale, kKeyFlags, text, -1, reinterpret_cast<LPWSTR>(small),
                                    sizeof small);
        if (length > 0) {
            m_bytes.insert(m_bytes.end(), small, small + length);
            return length;
        }
        // A long text: ask for the size, then make the key in place.
        const int needed = ::LCMapStringW(m_locale, kKeyFlags, text, -1, nullptr, 0);
        if (needed <= 0) return -1;
        const size_t offset = m_bytes.size();
        m_bytes.resize(offset + static_cast<size_t>(needed));
        length = ::LCMapStringW(m_locale, kKeyFlags, text, -1,
                                reinterpret_cast<LPWSTR>(&m_bytes[offset]), needed);
        m_bytes.resize(offset + static_cast<size_t>(std::max(length, 0)));
        return length > 0 ? length : -1;
    }

    RowSortTextFunc m_text;
    int m_column;
    LCID m_locale;
    std::vector<Entry> m_entries;
    std::vector<BYTE> m_bytes;
};

void CDVListView::SortRowVector(int column, bool ascending)
{
    try {
        if (m_pfnSortText) {
            SortKeyTable keys(m_pfnSortText, column);
            if (keys.Build(m_rows)) {
                keys.SortInto(m_rows, ascending);
                return;
            }
        }
    } catch (const std::bad_alloc&) {
        // No room for the keys: sort by the comparison alone.
    }
    const RowCompareFunc compare = m_pfnCompare;
    const auto before = [compare, column, ascending](const auto& a, const auto& b) {
        return Directed(compare(*a, *b, column), ascending) < 0;
    };
    // Rows often come in order or in the reverse order (a log read oldest
    // first and shown newest first): one look over them settles those.
    // Rows in strictly reverse order have no two equal, so turning them
    // round is the stable order.
    if (std::is_sorted(m_rows.begin(), m_rows.end(), before)) return;
    if (std::adjacent_find(m_rows.begin(), m_rows.end(), [&before](const auto& a, const auto& b) {
            return !before(b, a);
        }) == m_rows.end()) {
        std::reverse(m_rows.begin(), m_rows.end());
        return;
    }
    // stable_sort needs no memory of its own to work, only to work faster.
    std::stable_sort(m_rows.begin(), m_rows.end(), before);
}

// The control keeps the selection by index; the rows it stands for are
// looked up before the order changes.
CDVListView::RowSelection CDVListView::SaveSelection() const
{
    RowSelection saved;
    const int count = GetRowCount();
    int wanted = static_cast<int>(SendMessage(LVM_GETSELECTEDCOUNT));
    for (int index = -1; wanted > 0; --wanted) {
        const int next = static_cast<int>(
            SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(index), LVNI_SELECTED));
        if (next <= index || next >= count) break;
        saved.selected.push_back(GetRowData(next));
        index = next;
    }
    const int focused = static_cast<int>(
        SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
    saved.focused = GetRowData(focused);
    return saved;
}

void CDVListView::RestoreSelection(const RowSelection& saved)
{
    if (saved.selected.empty() && !saved.focused) return;
    std::vector<const _LVITEMDATA_BASE*> selected = saved.selected;
    std::sort(selected.begin(), selected.end());
    std::vector<int> indices;
    int focused = -1;
    for (int index = 0, count = GetRowCount(); index < count; ++index) {
        const _LVITEMDATA_BASE* row = GetRowData(index);
        if (std::binary_search(selected.begin(), selected.end(), row)) indices.push_back(index);
        if (row == saved.focused) focused = index;
    }
    LVITEMW state = {};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
    state.stateMask = state.state = LVIS_SELECTED;
    for (int index : indices)
        SendMessage(LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&state));
    if (focused >= 0) {
        state.stateMask = state.state = LVIS_FOCUSED;
        SendMessage(LVM_SETITEMSTATE, focused, reinterpret_cast<LPARAM>(&state));
        SendMessage(LVM_SETSELECTIONMARK, 0, focused);
    }
}

BOOL CDVListView::SortRows(int column, bool ascending)
{
    if (!m_hWnd || !m_pfnCompare) return FALSE;
    try {
        const RowSelection selection = SaveSelection();
        SortRowVector(column, ascending);
        RestoreSelection(selection);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    Invalidate(FALSE);
    if (m_bSkinnedHeader && m_header.m_hWnd) m_header.SetSortMark(column, ascending);
    return TRUE;
}

int CDVListView::FindRowByPrefix(const wchar_t* text, int start, bool select)
{
    const int count = GetRowCount();
    if (!text || count <= 0) return -1;
    if (start < 0 || start >= count) start = 0;
    for (int step = 0; step < count; ++step) {
        const int index = (start + step) % count;
        const _LVITEMDATA_BASE* row = GetRowData(index);
        if (!row || !row->MatchesPrefix(text)) continue;
        if (select) {
            LVITEMW state = {};
            state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
            state.state = LVIS_SELECTED | LVIS_FOCUSED;
            if (SendMessage(LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&state)))
                SendMessage(LVM_ENSUREVISIBLE, index, FALSE);
        }
        return index;
    }
    return -1;
}

bool CDVListView::QueryCellRect(int item, int column, RECT& cell) const
{
    RECT rc = {};
    rc.top = column;
    rc.left = LVIR_BOUNDS;
    if (!m_hWnd || !SendMessage(LVM_GETSUBITEMRECT, item, reinterpret_cast<LPARAM>(&rc)))
        return false;
    // The control reports the whole row for column 0.
    if (column == 0) rc.right = rc.left + static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, 0));
    cell = rc;
    return true;
}

RECT CDVListView::GetCellRect(int item, int column) const
{
    PaintGeometry& g = m_paintGeometry;
    const bool drawn = g.active && item >= 0 && item == g.item && column >= 0 &&
                       column < PaintGeometry::kColumns;
    if (drawn && g.known[column]) {
        const RECT& d = g.offset[column];
        return RECT{g.row.left + d.left, g.row.top + d.top, g.row.right + d.right,
                    g.row.bottom + d.bottom};
    }
    RECT cell = {};
    if (!QueryCellRect(item, column, cell)) return RECT{};
    if (drawn) {
        g.offset[column] = RECT{cell.left - g.row.left, cell.top - g.row.top,
                                cell.right - g.row.right, cell.bottom - g.row.bottom};
        g.known[column] = true;
    }
    return cell;
}

int CDVListView::GetHeaderItemCount() const
{
    PaintGeometry& g = m_paintGeometry;
    if (g.active && g.columnCount >= 0) return g.columnCount;
    HWND header = m_hWnd ? reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER)) : nullptr;
    const int answer = header ? static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    const int count = answer > 0 ? answer : 0;  // -1 when the header fails
    if (g.active) g.columnCount = count;
    return count;
}

int CDVListView::HitTestRow(int x, int y) const
{
    LVHITTESTINFO hit = {};
    hit.pt.x = x;
    hit.pt.y = y;
    return m_hWnd ? static_cast<int>(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)))
                  : -1;
}

HBITMAP CDVListView::RowBackground(UINT itemState, const _LVITEMDATA_BASE* row) const
{
    if (itemState & ODS_SELECTED) return m_bmpRowSelected;
    switch (row ? row->m_nRowKind : 0) {
    case 2:
        return m_bmpRowKind2;
    case 1:
        return m_bmpRowKind1;
    default:
        return m_bmpRowNormal;
    }
}

void CDVListView::DrawRow(const DRAWITEMSTRUCT* dis)
{
    if (!dis || !dis->hDC) return;
    HDC dc = dis->hDC;
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    // An owner-data list hands over no item data: the row comes by index.
    _LVITEMDATA_BASE* row = GetRowData(static_cast<int>(dis->itemID));
    const RECT& rc = dis->rcItem;

    BITMAP info = {};
    HBITMAP background = RowBackground(dis->itemState, row);
    if (background && ::GetObjectW(background, sizeof info, &info)) {
        BitmapDC source(dc, background);
        if (source.Ready())
            ::StretchBlt(dc, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, source, 0, 0,
                         info.bmWidth, info.bmHeight, SRCCOPY);
    }

    // Within a paint the cells of this row come from its rectangle.
    m_paintGeometry.item = static_cast<int>(dis->itemID);
    m_paintGeometry.row = rc;
    DrawRowContent(dc, static_cast<int>(dis->itemID), rc, dis->itemAction, dis->itemState, row,
                   *dis);
    m_paintGeometry.item = -1;
    ::SetBkMode(dc, oldMode);
}

void CDVListView::DrawCellText(const wchar_t* text, HDC dc, const RECT& cell, UINT format) const
{
    if (!text || !dc) return;
    RECT rc = cell;
    rc.left += kCellTextInset;
    rc.right -= kCellTextInset;
    rc.top += (m_nRowHeight - m_nTextHeight) / 2;
    ::DrawTextW(dc, text, -1, &rc, format | DT_SINGLELINE | DT_END_ELLIPSIS);
}

bool CDVListView::CanResizeColumn(int, int)
{
    return true;
}

void CDVListView::OnDividerDblClick(int) {}

bool CDVListView::MouseMoveHook(UINT, int, int)
{
    return false;
}

bool CDVListView::OnLButtonUpHook(UINT, WPARAM, LPARAM)
{
    return false;
}

bool CDVListView::OnLButtonDownHook(UINT, WPARAM, LPARAM)
{
    return false;
}

void CDVListView::OnRButtonDownHook(UINT, WPARAM, LPARAM) {}

bool CDVListView::OnPaintHook(HDC)
{
    return false;
}

void CDVListView::OnPaint(WPARAM wParam)
{
    HDC given = reinterpret_cast<HDC>(wParam);
    if (m_nUpdateDepth > 0) {
        // Rows are being added or removed: the window keeps what it shows
        // until the update ends and repaints it.
        if (!given) ::ValidateRect(m_hWnd, nullptr);
        return;
    }
    if (OnPaintHook(given)) return;
    if (given) {
        PaintRows(given);
        return;
    }
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    if (!dc) return;
    PaintRows(dc);
    ::EndPaint(m_hWnd, &ps);
}

void CDVListView::PaintRows(HDC target)
{
    RECT area = {};
    GetClientRect(&area);
    if (m_bSkinnedHeader && m_header.m_hWnd && m_header.IsWindowVisible()) {
        RECT header = {};
        m_header.GetWindowRect(&header);
        area.top += header.bottom - header.top;
    }
    if (IsRectEmpty(&area)) return;
    MemoryDC buffer(target, area);
    ::FillRect(buffer, &area, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    PaintGeometryScope geometry(*this);
    // The control draws its rows into the bitmap: WM_DRAWITEM to the owner.
    DefWindowProc(WM_PAINT, reinterpret_cast<WPARAM>(buffer.get()), 0);
}

LRESULT CDVListView::OnPaintMessage(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    OnPaint(wParam);
    return 0;
}

LRESULT CDVListView::OnPrintClient(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    if (wParam) OnPaint(wParam);
    return 0;
}

LRESULT CDVListView::OnEraseBackground(UINT, WPARAM, LPARAM, BOOL&)
{
    return 0;  // painting covers the whole client
}

// Divider rules of the header: no column narrower than the minimum, none
// that the derived list refuses; a divider double-click goes to the hook
// instead of sizing the column to its content.
LRESULT CDVListView::OnHeaderNotify(UINT, WPARAM, LPARAM lParam, BOOL& bHandled)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    HWND header = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
    if (!hdr || !header || hdr->hwndFrom != header) {
        bHandled = FALSE;
        return 0;
    }
    // The A and W forms differ only in the text pointer, which is not read.
    const auto* notice = reinterpret_cast<const NMHEADERW*>(lParam);
    switch (hdr->code) {
    case HDN_ITEMCHANGINGW:
    case HDN_ITEMCHANGINGA:
        if (notice->pitem && (notice->pitem->mask & HDI_WIDTH) &&
            (notice->pitem->cxy < kMinColumnWidth ||
             !CanResizeColumn(notice->iItem, notice->pitem->cxy)))
            return TRUE;
        break;
    case HDN_DIVIDERDBLCLICKW:
    case HDN_DIVIDERDBLCLICKA:
        OnDividerDblClick(notice->iItem);
        return 0;
    default:
        break;
    }
    bHandled = FALSE;
    return 0;
}

// Clicks near the right edge count as the vertical scroll bar, so that a
// click meant for the scroll bar never selects a row. Over the horizontal
// bar, which reaches into that strip when there is no vertical one, the
// control's own answer stands, so that its right arrow takes clicks.
LRESULT CDVListView::OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL&)
{
    const LRESULT hit = DefWindowProc(uMsg, wParam, lParam);
    if (hit == HTHSCROLL) return hit;
    const POINT pt = {PointX(lParam), PointY(lParam)};
    RECT window = {};
    GetWindowRect(&window);
    if (::PtInRect(&window, pt) && pt.x >= window.right - kScrollBarStrip) return HTVSCROLL;
    return hit;
}

// The strip counts as the scroll bar also where there is none: beside the
// bar, or while the list shows no bar at all. Such a click does nothing;
// handed on, the system's scroll-bar tracking would leave the mouse captured
// by the list.
LRESULT CDVListView::OnNcLButtonDown(UINT, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    bHandled = FALSE;
    if (wParam != HTVSCROLL) return 0;
    const POINT pt = {PointX(lParam), PointY(lParam)};
    SCROLLBARINFO bar = {};
    bar.cbSize = sizeof bar;
    const bool onBar = (GetStyle() & WS_VSCROLL) &&
                       ::GetScrollBarInfo(m_hWnd, OBJID_VSCROLL, &bar) &&
                       !(bar.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN)) &&
                       ::PtInRect(&bar.rcScrollBar, pt);
    if (!onBar) bHandled = TRUE;
    return 0;
}

// Type-ahead search: characters typed within the pause extend the search
// text and may still match the selected row; after a pause a character
// starts a new search from the row after it.
LRESULT CDVListView::OnChar(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    const wchar_t c = static_cast<wchar_t>(wParam);
    if (c < L' ' || c == 0x7F) return 0;  // control keys search nothing
    const int selected = static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(-1),
                                                      MAKELPARAM(LVNI_SELECTED, 0)));
    const DWORD now = static_cast<DWORD>(m_clock->NowMs());
    TypeAheadState& typed = g_typeAhead;
    int start;
    if (typed.typedBefore && now - typed.lastTick <= kTypeAheadPause) {
        if (typed.length < kTypeAheadLength - 1) {
            typed.text[typed.length++] = c;
            typed.text[typed.length] = L'\0';
        }
        start = selected;
    } else {
        typed.text[0] = c;
        typed.text[1] = L'\0';
        typed.length = 1;
        start = selected + 1;
    }
    typed.lastTick = now;
    typed.typedBefore = true;
    FindRowByPrefix(typed.text, start, true);
    return 0;
}

void CDVListView::TrackMouseLeave()
{
    if (m_bTrackingLeave) return;
    TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, m_hWnd, 0};
    m_bTrackingLeave = ::TrackMouseEvent(&track) != FALSE;
}

LRESULT CDVListView::OnMouseMove(UINT, WPARAM wParam, LPARAM lParam, BOOL&)
{
    // WM_MOUSELEAVE is what clears the hot row; ask for it.
    TrackMouseLeave();
    const int x = PointX(lParam);
    const int y = PointY(lParam);
    if (!MouseMoveHook(static_cast<UINT>(wParam), x, y)) m_nHotRow = HitTestRow(x, y);
    return 0;
}

LRESULT CDVListView::OnLButtonDown(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    if (!OnLButtonDownHook(uMsg, wParam, lParam))
        m_nHotRow = HitTestRow(PointX(lParam), PointY(lParam));
    bHandled = FALSE;
    return 0;
}

LRESULT CDVListView::OnLButtonUp(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    if (!OnLButtonUpHook(uMsg, wParam, lParam))
        m_nHotRow = HitTestRow(PointX(lParam), PointY(lParam));
    bHandled = FALSE;
    return 0;
}

LRESULT CDVListView::OnRButtonDown(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    OnRButtonDownHook(uMsg, wParam, lParam);
    bHandled = FALSE;
    return 0;
}

LRESULT CDVListView::OnMouseLeave(UINT, WPARAM, LPARAM, BOOL& bHandled)
{
    m_bTrackingLeave = false;
    m_nHotRow = -1;
    bHandled = FALSE;
    return 0;
}

// Rows go with the window: a dialog that closes with rows in its list
// leaks none.
LRESULT CDVListView::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled)
{
    DeleteAllRows();
    m_nHotRow = -1;
    bHandled = FALSE;
    return 0;
}
