// Regions from shapes: CreatePolygonRgn / CreatePolyPolygonRgn, CreateEllipticRgn,
// CreateRoundRectRgn.
//
// Polygon regions use the fill rule of polygon drawing (sample points at integer
// coordinates, left/top edges in, right/bottom edges out). Elliptic and round-rect
// regions hold the rows of the ellipse one pixel smaller than the box in each direction
// (box l..r-1 x t..b-1 walked as the figure's box), and a plain rectangle when that box
// is one pixel thin; measured identical to real GDI for every box up to 64 x 64 except
// some thin ones (3 to 7 columns and 13 rows or more) where GDI adds a stray row at each
// tip. Rows are taken band by band, so the region costs its rows, never its area.
// Coordinates beyond the 27-bit range are clamped.
#include <algorithm>
#include <vector>

#include "raster/ellipse_rows.h"
#include "raster/raster_internal.h"
#include "input_limits.h"

namespace gdi::raster {
namespace {

constexpr size_t kMaxRegionRects = mf_limits::kMaxRegionRects;
constexpr int64_t kMaxRegionRows = mf_limits::kMaxRegionRows;

bool AppendBand(void* ctx, int y0, int y1, const std::vector<Span>& spans) noexcept {
    auto* out = static_cast<std::vector<RECT>*>(ctx);
    try {
        if (out->size() + spans.size() > kMaxRegionRects) return false;
        for (const Span& s : spans) out->push_back(RECT{s.x0, y0, s.x1, y1});
        return true;
    } catch (...) {
        return false;
    }
}

// Rectangles already y-x banded (each band's spans sorted and apart, bands top to
// bottom), turned into a region by merging vertically touching bands with equal spans.
bool ToRegion(const std::vector<RECT>& rects, Region* out) noexcept {
    try {
        std::vector<RECT> merged;
        size_t prevStart = 0, prevCount = 0;
        for (size_t i = 0; i < rects.size();) {
            size_t j = i;
            while (j < rects.size() && rects[j].top == rects[i].top) ++j;
            size_t n = j - i;
            bool same = prevCount == n && merged[prevStart].bottom == rects[i].top;
            for (size_t k = 0; same && k < n; ++k)
                same = merged[prevStart + k].left == rects[i + k].left &&
                       merged[prevStart + k].right == rects[i + k].right;
            if (same) {
                for (size_t k = 0; k < n; ++k) merged[prevStart + k].bottom = rects[i].bottom;
            } else {
                prevStart = merged.size();
                prevCount = n;
                merged.insert(merged.end(), rects.begin() + static_cast<ptrdiff_t>(i),
                              rects.begin() + static_cast<ptrdiff_t>(j));
            }
            i = j;
        }
        out->rects = std::move(merged);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

bool PolygonRegion(const POINT* pts, const int* counts, size_t polyCount, int fillMode, Region* out) noexcept {
    if (out == nullptr) return false;
    out->rects.clear();
    if (pts == nullptr || counts == nullptr) return true;
    try {
        size_t total = 0;
        for (size_t i = 0; i < polyCount; ++i) {
            if (counts[i] < 0) return false;
            total += static_cast<size_t>(counts[i]);
        }
        std::vector<PointFx> fx;
        fx.reserve(total);
        for (size_t i = 0; i < total; ++i) fx.push_back(PointFx{ClampCoord(pts[i].x) * 16, ClampCoord(pts[i].y) * 16});
        std::vector<RECT> rects;
        RECT limit{-kCoordLimit, -kCoordLimit, kCoordLimit, kCoordLimit};
        if (!ScanPolygons(fx.data(), counts, polyCount, fillMode, limit, AppendBand, &rects)) return false;
        return ToRegion(rects, out);
    } catch (...) {
        return false;
    }
}

bool EllipseRegion(RECT box, Region* out) noexcept { return RoundRectRegion(box, INT32_MAX, INT32_MAX, out); }

bool RoundRectRegion(RECT box, int ew, int eh, Region* out) noexcept {
    if (out == nullptr) return false;
    out->rects.clear();
    box = NormalizeRect(box);
    int64_t l = ClampCoord(box.left), t = ClampCoord(box.top), r = ClampCoord(box.right) - 1,
            b = ClampCoord(box.bottom) - 1;
    if (l >= r || t >= b) return true;
    int64_t bw = r - l, bh = b - t;
    if (std::min<int64_t>(std::abs(int64_t{eh}), bh) > kMaxRegionRows) return false;
    int64_t cw = std::min<int64_t>(std::abs(int64_t{ew}), bw), ch = std::min<int64_t>(std::abs(int64_t{eh}), bh);
    try {
        std::vector<RECT> rects;
        if (cw <= 1 || ch <= 1) {
            rects.push_back(RECT{static_cast<LONG>(l), static_cast<LONG>(t), static_cast<LONG>(r),
                                 static_cast<LONG>(b)});
            return ToRegion(rects, out);
        }
        EllipseGeom corner{l, t, cw, ch};
        EllipseTable cornerRows;
        if (!BuildEllipseTable(corner, t, t + ch, &cornerRows)) return false;
        int64_t half = (ch - 1) / 2, shiftX = bw - cw;
        auto cornerRow = [&](int64_t y, int64_t cornerY) {
            EllipseRow er = TableRow(cornerRows, cornerY);
            if (er.any)
                rects.push_back(RECT{static_cast<LONG>(er.fillL), static_cast<LONG>(y),
                                     static_cast<LONG>(er.fillR + shiftX + 1), static_cast<LONG>(y + 1)});
        };
        // Top corner rows, the straight middle as one band, bottom corner rows.
        int64_t topRows = std::min<int64_t>(half + 1, bh), bottomFirst = std::max<int64_t>(bh - 1 - half, topRows);
        for (int64_t ry = 0; ry < topRows; ++ry) cornerRow(t + ry, t + ry);
        if (bottomFirst > topRows)
            rects.push_back(RECT{static_cast<LONG>(l), static_cast<LONG>(t + topRows), static_cast<LONG>(r),
                                 static_cast<LONG>(t + bottomFirst)});
        for (int64_t ry = bottomFirst; ry < bh; ++ry) cornerRow(t + ry, t + (ch - (bh - ry)));
        return ToRegion(rects, out);
    } catch (...) {
        return false;
    }
}

}  // namespace gdi::raster
