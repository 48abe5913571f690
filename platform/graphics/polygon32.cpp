#include "polygon32.h"

#include <algorithm>
#include <cmath>

#include "bitmap32.h"

namespace {

struct Pt {
    double X, Y;
};

// The polygon's lines in bitmap pixels (doubles), through the transformation if given.
std::vector<std::vector<Pt>> toPixels(const TPolygon32& P, const TAffineTransformation* T) {
    std::vector<std::vector<Pt>> out;
    out.reserve(P.Points.size());
    for (const auto& line : P.Points) {
        if (line.empty()) continue;
        auto& o = out.emplace_back();
        o.reserve(line.size());
        for (const TFixedPoint& f : line) {
            Pt p{f.X / 65536.0, f.Y / 65536.0};
            if (T) T->Transform(p.X, p.Y, p.X, p.Y);
            o.push_back(p);
        }
    }
    return out;
}

struct Edge {
    double Y0, Y1;   // Y0 < Y1
    double X0, Dxdy; // x at Y0, slope
    int Dir;         // +1 downwards in the line's order, -1 upwards
};

struct Crossing {
    double X;
    int Dir;
};

bool finite(const Pt& P) {
    return std::isfinite(P.X) && std::isfinite(P.Y);
}

// Without antialiasing: one sample at each pixel's centre. Calls Span(y, x0, x1, nullptr) for
// every run of pixels whose centres the fill rule puts inside; a centre on a left or top edge
// is outside, on a right or bottom edge inside (a one pixel line at y = 5 takes row 5).
template <class SpanFn>
void rasterizeCentres(const std::vector<std::vector<Pt>>& Lines, int Width, int Height,
                      TPolyFillMode Fill, SpanFn&& Span) {
    std::vector<Edge> edges;
    double minY = 1e300, maxY = -1e300;
    for (const auto& line : Lines) {
        const size_t n = line.size();
        if (n < 2) continue;
        for (size_t i = 0; i < n; ++i) {
            const Pt a = line[i], b = line[(i + 1) % n];
            if (a.Y == b.Y || !finite(a) || !finite(b)) continue;
            Edge e;
            if (a.Y < b.Y)
                e = {a.Y, b.Y, a.X, (b.X - a.X) / (b.Y - a.Y), 1};
            else
                e = {b.Y, a.Y, b.X, (a.X - b.X) / (a.Y - b.Y), -1};
            if (!std::isfinite(e.Dxdy)) continue;
            minY = std::min(minY, e.Y0);
            maxY = std::max(maxY, e.Y1);
            edges.push_back(e);
        }
    }
    if (edges.empty()) return;
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.Y0 < b.Y0; });
    const int rowFirst = int(std::floor(std::clamp(minY, 0.0, double(Height))));
    const int rowLast = std::min(Height - 1, int(std::ceil(std::clamp(maxY, 0.0, double(Height)))));
    std::vector<const Edge*> active;
    std::vector<Crossing> xs;
    size_t next = 0;
    for (int row = rowFirst; row <= rowLast; ++row) {
        const double sy = row + 0.5;
        while (next < edges.size() && edges[next].Y0 < sy)
            active.push_back(&edges[next++]);
        xs.clear();
        size_t keep = 0;
        for (const Edge* e : active) {
            if (e->Y1 < sy) continue;
            active[keep++] = e;
            if (e->Y0 < sy) xs.push_back({e->X0 + (sy - e->Y0) * e->Dxdy, e->Dir});
        }
        active.resize(keep);
        if (xs.size() < 2) continue;
        std::sort(xs.begin(), xs.end(),
                  [](const Crossing& a, const Crossing& b) { return a.X < b.X; });
        int wind = 0;
        for (size_t k = 0; k + 1 < xs.size(); ++k) {
            wind += Fill == pfWinding ? xs[k].Dir : 1;
            const bool inside = Fill == pfWinding ? wind != 0 : (wind & 1) != 0;
            if (!inside) continue;
            const double xa = std::clamp(xs[k].X, 0.0, double(Width));
            const double xb = std::clamp(xs[k + 1].X, 0.0, double(Width));
            const int ia = int(std::floor(xa + 0.5)), ib = int(std::floor(xb + 0.5));
            if (ia < ib) Span(row, ia, ib, nullptr);
        }
    }
}

// Antialiased: exact area coverage. Every edge leaves signed area in the cells it crosses and
// the rest of its height in the cell after; a sum along each row then gives every pixel's
// winding coverage, which the fill rule folds into 0..1. The buffers are kept between calls.
class CellRaster {
public:
    // Between calls every cell is 0 and no row is marked.
    void reset(int Width, int Height) {
        if (Width == m_w && Height == m_h) return;
        m_w = Width;
        m_h = Height;
        const size_t stride = size_t(Width) + 2;
        if (m_cells.size() < stride * size_t(Height)) m_cells.assign(stride * size_t(Height), 0);
        m_rowMin.assign(size_t(Height), Width + 2);
        m_rowMax.assign(size_t(Height), -1);
        m_cov.assign(size_t(Width) + 1, 0);
        m_yMin = Height;
        m_yMax = -1;
    }

    void addLine(Pt A, Pt B) {
        if (!finite(A) || !finite(B) || A.Y == B.Y) return;
        // Split at the left and right borders: beyond them only the height counts.
        const double xl = 0, xr = m_w;
        auto splitAt = [&](double X) {
            if ((A.X < X) != (B.X < X) && A.X != X && B.X != X) {
                const Pt m{X, A.Y + (B.Y - A.Y) * (X - A.X) / (B.X - A.X)};
                addPiece(A, m);
                A = m;
            }
        };
        if (A.X > B.X) {
            splitAt(xr);
            splitAt(xl);
        } else {
            splitAt(xl);
            splitAt(xr);
        }
        addPiece(A, B);
    }

    template <class SpanFn> void sweep(TPolyFillMode Fill, SpanFn&& Span) {
        const size_t stride = size_t(m_w) + 2;
        const int yFirst = m_yMin, yLast = m_yMax;
        m_yMin = m_h;
        m_yMax = -1;
        for (int y = yFirst; y <= yLast; ++y) {
            if (m_rowMax[size_t(y)] < 0) continue;
            int32_t* c = &m_cells[size_t(y) * stride];
            const int x0 = m_rowMin[size_t(y)], x1 = std::min(m_rowMax[size_t(y)], m_w);
            // Winding coverage in 16.16, folded by the fill rule into 0..255.
            int32_t acc = 0;
            uint8_t* cov = m_cov.data();
            for (int x = x0; x <= x1; ++x) {
                acc += c[x];
                c[x] = 0;
                int32_t v = acc < 0 ? -acc : acc;
                if (Fill == pfWinding) {
                    v = std::min(v, One);
                } else { // even-odd: 0 at every even winding, 1 at every odd one
                    v &= 2 * One - 1;
                    v = v > One ? 2 * One - v : v;
                }
                cov[x] = uint8_t((v * 255 + One / 2) >> 16);
            }
            const int end = std::min(x1 + 1, m_w);
            for (int x = x0; x < end;) {
                while (x < end && cov[x] == 0)
                    ++x;
                const int first = x;
                while (x < end && cov[x] != 0)
                    ++x;
                if (first < x) Span(y, first, x, cov);
            }
            for (int x = x1 + 1; x <= m_rowMax[size_t(y)]; ++x)
                c[x] = 0; // beyond the right border
            m_rowMin[size_t(y)] = m_w + 2;
            m_rowMax[size_t(y)] = -1;
        }
    }

private:
    void touch(int Y, int X0, int X1) {
        int& lo = m_rowMin[size_t(Y)];
        int& hi = m_rowMax[size_t(Y)];
        lo = std::min(lo, X0);
        hi = std::max(hi, X1);
        m_yMin = std::min(m_yMin, Y);
        m_yMax = std::max(m_yMax, Y);
    }

    // A piece that lies within [0, W] horizontally or wholly beyond one border.
    void addPiece(Pt A, Pt B) {
        if (A.Y == B.Y) return;
        const double dir = A.Y < B.Y ? 1.0 : -1.0;
        if (A.Y > B.Y) std::swap(A, B);
        const double w = m_w;
        A.X = std::clamp(A.X, 0.0, w);
        B.X = std::clamp(B.X, 0.0, w);
        const double dxdy = (B.X - A.X) / (B.Y - A.Y);
        const int yFirst = int(std::floor(std::clamp(A.Y, 0.0, double(m_h))));
        const int yEnd = int(std::ceil(std::clamp(B.Y, 0.0, double(m_h))));
        const size_t stride = size_t(m_w) + 2;
        for (int y = yFirst; y < yEnd; ++y) {
            const double ya = std::max(A.Y, double(y)), yb = std::min(B.Y, double(y + 1));
            if (yb <= ya) continue;
            const double xa = A.X + (ya - A.Y) * dxdy, xb = A.X + (yb - A.Y) * dxdy;
            const double d = (yb - ya) * dir;
            int32_t* c = &m_cells[size_t(y) * stride];
            const double lo = std::min(xa, xb), hi = std::max(xa, xb);
            const int i0 = std::min(int(lo), m_w);
            int i1 = int(std::ceil(hi));
            if (i1 <= i0 + 1) {
                // Within one cell: the part right of the line is covered here, the rest after.
                const double mid = 0.5 * (xa + xb) - i0;
                c[i0] += q(d * (1 - mid));
                c[i0 + 1] += q(d * mid);
                touch(y, i0, i0 + 1);
                continue;
            }
            // Across cells: the covered area grows as the square of the distance run.
            const double s = 1 / (hi - lo);
            const double f0 = lo - i0;
            const double a0 = 0.5 * s * (1 - f0) * (1 - f0);
            const double f1 = hi - i1 + 1;
            const double am = 0.5 * s * f1 * f1;
            c[i0] += q(d * a0);
            if (i1 == i0 + 2) {
                c[i0 + 1] += q(d * (1 - a0 - am));
            } else {
                const double a1 = s * (1.5 - f0);
                c[i0 + 1] += q(d * (a1 - a0));
                for (int i = i0 + 2; i < i1 - 1; ++i)
                    c[i] += q(d * s);
                const double a2 = a1 + (i1 - i0 - 3) * s;
                c[i1 - 1] += q(d * (1 - a2 - am));
            }
            c[i1] += q(d * am);
            touch(y, i0, i1);
        }
    }

    static constexpr int32_t One = 65536;
    static int32_t q(double V) { return int32_t(std::lrint(V * One)); }

    int m_w = 0, m_h = 0;
    int m_yMin = 0, m_yMax = -1;  // rows marked since the last sweep
    std::vector<int32_t> m_cells; // 16.16 coverage deposits
    std::vector<int> m_rowMin, m_rowMax;
    std::vector<uint8_t> m_cov;
};

CellRaster& cellRaster() {
    thread_local CellRaster raster;
    return raster;
}

template <class SpanFn>
void rasterize(const std::vector<std::vector<Pt>>& Lines, int Width, int Height, bool Aa,
               TPolyFillMode Fill, SpanFn&& Span) {
    if (Width <= 0 || Height <= 0) return;
    if (!Aa) return rasterizeCentres(Lines, Width, Height, Fill, Span);
    CellRaster& r = cellRaster();
    r.reset(Width, Height);
    for (const auto& line : Lines)
        for (size_t i = 0, n = line.size(); n >= 2 && i < n; ++i)
            r.addLine(line[i], line[(i + 1) % n]);
    r.sweep(Fill, Span);
}

void fillColor(TBitmap32& B, const std::vector<std::vector<Pt>>& Lines, const TPolygon32& P,
               TColor32 Color) {
    rasterize(Lines, B.Width(), B.Height(), P.Antialiased, P.FillMode,
              [&](int y, int x0, int x1, const uint8_t* cov) {
                  TColor32* d = B.ScanLine(y);
                  if (cov) {
                      for (int x = x0; x < x1; ++x)
                          d[x] = color32::blend(Color, d[x], cov[x]);
                  } else if ((Color >> 24) == 255) {
                      std::fill(d + x0, d + x1, Color);
                  } else {
                      for (int x = x0; x < x1; ++x)
                          d[x] = color32::blend(Color, d[x], 255);
                  }
              });
}

void fillPattern(TBitmap32& B, const std::vector<std::vector<Pt>>& Lines, const TPolygon32& P,
                 const TBitmap32& Pat) {
    const int pw = Pat.Width(), ph = Pat.Height();
    const uint32_t master = Pat.MasterAlpha();
    rasterize(Lines, B.Width(), B.Height(), P.Antialiased, P.FillMode,
              [&](int y, int x0, int x1, const uint8_t* cov) {
                  TColor32* d = B.ScanLine(y);
                  const TColor32* s = Pat.constScanLine(y % ph);
                  int px = x0 % pw;
                  for (int x = x0; x < x1; ++x) {
                      const uint32_t c = cov ? cov[x] : 255;
                      const uint32_t w = c == 255 ? master : (c * master + 127) / 255;
                      d[x] = PatternFillPixel(s[px], d[x], w);
                      if (++px == pw) px = 0;
                  }
              });
}

} // namespace

// A closed polygon without lines that keeps this one's drawing options.
std::unique_ptr<TPolygon32> TPolygon32::derivedPolygon() const {
    auto out = std::make_unique<TPolygon32>();
    out->Points.clear();
    out->Antialiased = Antialiased;
    out->AntialiasMode = AntialiasMode;
    out->FillMode = FillMode;
    out->Closed = true;
    return out;
}

std::unique_ptr<TPolygon32> TPolygon32::Outline() const {
    auto out = derivedPolygon();
    for (const auto& line : Points) {
        if (line.empty()) continue;
        if (Closed) {
            out->Points.push_back(line);
            out->Points.emplace_back(line.rbegin(), line.rend());
        } else { // there and back as one closed line
            auto& o = out->Points.emplace_back(line);
            if (line.size() > 2) o.insert(o.end(), line.rbegin() + 1, line.rend() - 1);
        }
    }
    if (out->Points.empty()) out->Points.emplace_back();
    return out;
}

std::unique_ptr<TPolygon32> TPolygon32::Grow(TFixed Delta, float EdgeSharpness) const {
    auto out = derivedPolygon();
    const double d = Delta / 65536.0;
    // Longest mitre, as a multiple of Delta, before a corner is bevelled.
    const double limit = 1.1 + 2.9 * std::clamp(double(EdgeSharpness), 0.0, 1.0);
    // Saturated, so that points beyond the 16.16 range cannot wrap round.
    auto push = [](std::vector<TFixedPoint>& o, double x, double y) {
        o.push_back({Fixed(x), Fixed(y)});
    };
    for (const auto& line : Points) {
        // Drop repeated points (the closing point included): they have no direction.
        std::vector<Pt> p;
        for (const TFixedPoint& f : line) {
            Pt q{f.X / 65536.0, f.Y / 65536.0};
            if (p.empty() || q.X != p.back().X || q.Y != p.back().Y) p.push_back(q);
        }
        while (p.size() > 1 && p.front().X == p.back().X && p.front().Y == p.back().Y)
            p.pop_back();
        const size_t n = p.size();
        if (n < 2) continue;
        auto& o = out->Points.emplace_back();
        for (size_t i = 0; i < n; ++i) {
            const Pt a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
            double e1x = b.X - a.X, e1y = b.Y - a.Y, e2x = c.X - b.X, e2y = c.Y - b.Y;
            const double l1 = std::hypot(e1x, e1y), l2 = std::hypot(e2x, e2y);
            e1x /= l1, e1y /= l1, e2x /= l2, e2y /= l2;
            // Right-hand normals on a y-down screen.
            const double n1x = -e1y, n1y = e1x, n2x = -e2y, n2y = e2x;
            const double cosT = n1x * n2x + n1y * n2y; // cosine of the turn
            if (1 + cosT > 1e-9) {
                const double f = std::sqrt(2 / (1 + cosT)); // mitre length / Delta
                // On the inside of a turn the offset edges cross: their crossing is the exact
                // corner, where a bevel would leave a loop that even-odd cuts out of a band.
                // It serves while it lies within both edges.
                const bool inner = (e1x * e2y - e1y * e2x) * d > 0;
                const double run = std::abs(d) * std::sqrt((1 - cosT) / (1 + cosT));
                if (f <= limit || (inner && run <= std::min(l1, l2))) {
                    const double k = d / (1 + cosT);
                    push(o, b.X + (n1x + n2x) * k, b.Y + (n1y + n2y) * k);
                    continue;
                }
            }
            push(o, b.X + n1x * d, b.Y + n1y * d);
            push(o, b.X + n2x * d, b.Y + n2y * d);
        }
    }
    if (out->Points.empty()) out->Points.emplace_back();
    return out;
}

void TPolygon32::DrawFill(TBitmap32& Bitmap, TColor32 Color,
                          const TAffineTransformation* Transformation) const {
    if (Bitmap.Empty()) return;
    fillColor(Bitmap, toPixels(*this, Transformation), *this, Color);
    Bitmap.Changed();
}

void TPolygon32::DrawFill(TBitmap32& Bitmap, const TBitmapPolygonFiller& Filler,
                          const TAffineTransformation* Transformation) const {
    if (Bitmap.Empty() || !Filler.Pattern || Filler.Pattern->Empty()) return;
    fillPattern(Bitmap, toPixels(*this, Transformation), *this, *Filler.Pattern);
    Bitmap.Changed();
}

std::vector<TPixelSpan>
TPolygon32::CoveredSpans(int Width, int Height, const TAffineTransformation* Transformation) const {
    std::vector<TPixelSpan> spans;
    rasterize(toPixels(*this, Transformation), Width, Height, Antialiased, FillMode,
              [&](int y, int x0, int x1, const uint8_t*) {
                  spans.push_back({y, x0, x1});
              });
    return spans;
}

void TPolygon32::DrawEdge(TBitmap32& Bitmap, TColor32 Color,
                          const TAffineTransformation* Transformation) const {
    if (Bitmap.Empty()) return;
    const auto lines = toPixels(*this, Transformation);
    TPolygon32 seg; // each edge as a one pixel wide quad, filled on its own
    seg.Antialiased = Antialiased;
    seg.AntialiasMode = AntialiasMode;
    seg.FillMode = pfWinding;
    std::vector<std::vector<Pt>> quad(1, std::vector<Pt>(4));
    for (const auto& line : lines) {
        const size_t n = line.size();
        if (n < 2) continue;
        // A closed line of two points is its segment there and back.
        const size_t count = Closed ? n : n - 1;
        for (size_t i = 0; i < count; ++i) {
            const Pt a = line[i], b = line[(i + 1) % n];
            const double len = std::hypot(b.X - a.X, b.Y - a.Y);
            if (len == 0) continue;
            const double nx = -(b.Y - a.Y) / len * 0.5, ny = (b.X - a.X) / len * 0.5;
            quad[0] = {{a.X + nx, a.Y + ny},
                       {b.X + nx, b.Y + ny},
                       {b.X - nx, b.Y - ny},
                       {a.X - nx, a.Y - ny}};
            fillColor(Bitmap, quad, seg, Color);
        }
    }
    Bitmap.Changed();
}

void TPolygon32::Draw(TBitmap32& Bitmap, TColor32 OutlineColor, TColor32 FillColor,
                      const TAffineTransformation* Transformation) const {
    Bitmap.BeginUpdate();
    DrawFill(Bitmap, FillColor, Transformation);
    DrawEdge(Bitmap, OutlineColor, Transformation);
    Bitmap.EndUpdate();
    Bitmap.Changed();
}

std::unique_ptr<TPolygon32> GrowBand(const TPolygon32& Lines, const TBandStyle& Style) {
    std::unique_ptr<TPolygon32> band = Lines.Outline()->Grow(Style.Delta, Style.EdgeSharpness);
    band->FillMode = Style.FillMode;
    band->Antialiased = true;
    band->AntialiasMode = Style.AntialiasMode;
    return band;
}

void DrawBand(TBitmap32& Bitmap, const TPolygon32& Lines, const TBandStyle& Style,
              TColor32 OutlineColor, TColor32 FillColor,
              const TAffineTransformation* Transformation) {
    GrowBand(Lines, Style)->Draw(Bitmap, OutlineColor, FillColor, Transformation);
}
