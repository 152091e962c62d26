// Dashed strokes, cut to where they may show. cairo lays out every dash of a stroke, so a
// dashed line far longer than the picture would cost its length in dashes: the pieces of
// the path outside the visible box (grown by the pen's reach) are left out, and each piece
// inside starts its dashes where the whole path would have them.
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "playback_budget.h"
#include "vector/vector_canvas.h"

namespace gdi::vector {
namespace {

struct Box {
    double left, top, right, bottom;
    bool Holds(double x, double y) const noexcept { return x >= left && x <= right && y >= top && y <= bottom; }
};

// The part [t0, t1] of the segment a + t (b - a), 0 <= t <= 1, inside the box; false when
// none is (Liang and Barsky's clip).
bool ClipSegment(const Box& box, double ax, double ay, double bx, double by, double* t0, double* t1) noexcept {
    const double dx = bx - ax, dy = by - ay;
    double lo = 0, hi = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - box.left, box.right - ax, ay - box.top, box.bottom - ay};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0) lo = std::max(lo, r);
        else hi = std::min(hi, r);
        if (lo > hi) return false;
    }
    *t0 = lo, *t1 = hi;
    return true;
}

}  // namespace

void Canvas::StrokeDashed(const double* dashes, int count, double reach) noexcept {
    double period = 0;
    for (int i = 0; i < count; ++i) period += dashes[i];
    cairo_path_t* flat = cairo_copy_path_flat(cr_);
    if (flat == nullptr || flat->status != CAIRO_STATUS_SUCCESS || !(period > 0)) {
        if (flat != nullptr) cairo_path_destroy(flat);
        cairo_new_path(cr_);
        return;
    }
    const Box box{visible_.left - reach, visible_.top - reach, visible_.right + reach, visible_.bottom + reach};
    // Every point inside: the path as it was made, curves and all, in one stroke.
    bool inside = true;
    double length = 0, x = 0, y = 0;
    for (int i = 0; i < flat->num_data; i += flat->data[i].header.length) {
        const cairo_path_data_t& d = flat->data[i];
        if (d.header.type != CAIRO_PATH_MOVE_TO && d.header.type != CAIRO_PATH_LINE_TO) continue;
        const double px = flat->data[i + 1].point.x, py = flat->data[i + 1].point.y;
        if (d.header.type == CAIRO_PATH_LINE_TO) length += std::hypot(px - x, py - y);
        inside = inside && box.Holds(px, py);
        x = px, y = py;
    }
    if (inside) {
        if (ChargeWork(static_cast<uint64_t>(std::min(length / period, 1e15)) + 1)) {
            cairo_set_dash(cr_, dashes, count, 0);
            cairo_stroke(cr_);
        }
        cairo_new_path(cr_);
        cairo_path_destroy(flat);
        return;
    }
    cairo_new_path(cr_);
    bool open = false;
    double along = 0, startX = 0, startY = 0;
    auto finish = [&] {
        if (open) cairo_stroke(cr_);
        open = false;
    };
    auto segment = [&](double ax, double ay, double bx, double by) {
        const double len = std::hypot(bx - ax, by - ay);
        double t0 = 0, t1 = 0;
        if (!ClipSegment(box, ax, ay, bx, by, &t0, &t1)) {
            finish();
        } else {
            if (!open || t0 > 0) {
                finish();
                if (!ChargeWork(static_cast<uint64_t>(len * (t1 - t0) / period) + 1)) return false;
                cairo_set_dash(cr_, dashes, count, std::fmod(along + len * t0, period));
                cairo_move_to(cr_, ax + (bx - ax) * t0, ay + (by - ay) * t0);
                open = true;
            } else if (!ChargeWork(static_cast<uint64_t>(len * t1 / period) + 1)) {
                return false;
            }
            cairo_line_to(cr_, ax + (bx - ax) * t1, ay + (by - ay) * t1);
            if (t1 < 1) finish();
        }
        along += len;
        return true;
    };
    bool going = true;
    for (int i = 0; i < flat->num_data && going; i += flat->data[i].header.length) {
        const cairo_path_data_t& d = flat->data[i];
        switch (d.header.type) {
            case CAIRO_PATH_MOVE_TO:
                finish();
                along = 0;
                x = startX = d.header.length > 1 ? flat->data[i + 1].point.x : x;
                y = startY = d.header.length > 1 ? flat->data[i + 1].point.y : y;
                break;
            case CAIRO_PATH_LINE_TO:
                going = segment(x, y, flat->data[i + 1].point.x, flat->data[i + 1].point.y);
                x = flat->data[i + 1].point.x, y = flat->data[i + 1].point.y;
                break;
            case CAIRO_PATH_CLOSE_PATH:
                going = segment(x, y, startX, startY);
                finish();
                along = 0;
                x = startX, y = startY;
                break;
            default: break;
        }
    }
    if (going) finish();
    cairo_new_path(cr_);
    cairo_path_destroy(flat);
}

}  // namespace gdi::vector
