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

// Scanline rasteriser with exact horizontal coverage and N sub-scanlines a row (one sample at
// the pixel centre's height without antialiasing). Calls Span(y, x0, x1, coverage) with the
// coverage of every pixel of [x0, x1) in Cov[x] (0..255).
template <class SpanFn>
void rasterize(const std::vector<std::vector<Pt>>& Lines, int Width, int Height, bool Aa, int Mode,
               TPolyFillMode Fill, SpanFn&& Span) {
    if (Width <= 0 || Height <= 0) return;
    std::vector<Edge> edges;
    double minY = 1e300, maxY = -1e300;
    for (const auto& line : Lines) {
        const size_t n = line.size();
        if (n < 2) continue;
        for (size_t i = 0; i < n; ++i) {
            const Pt a = line[i], b = line[(i + 1) % n];
            if (a.Y == b.Y || !std::isfinite(a.X + a.Y + b.X + b.Y)) continue;
            Edge e;
            if (a.Y < b.Y)
                e = {a.Y, b.Y, a.X, (b.X - a.X) / (b.Y - a.Y), 1};
            else
                e = {b.Y, a.Y, b.X, (a.X - b.X) / (a.Y - b.Y), -1};
            minY = std::min(minY, e.Y0);
            maxY = std::max(maxY, e.Y1);
            edges.push_back(e);
        }
    }
    if (edges.empty()) return;
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.Y0 < b.Y0; });

    const int subs = Aa ? (32 >> std::clamp(Mode, 0, 5)) : 1;
    const int rowFirst = std::max(0, int(std::floor(minY)));
    const int rowLast = std::min(Height - 1, int(std::ceil(maxY)));
    std::vector<float> acc(size_t(Width) + 2, 0.f), diff(size_t(Width) + 2, 0.f);
    std::vector<uint8_t> cov(size_t(Width) + 1, 0);
    std::vector<const Edge*> active;
    std::vector<Crossing> xs;
    size_t next = 0;
    const float weight = 1.f / float(subs);

    for (int row = rowFirst; row <= rowLast; ++row) {
        int spanMin = Width, spanMax = -1;
        for (int s = 0; s < subs; ++s) {
            const double sy = row + (s + 0.5) / subs;
            while (next < edges.size() && edges[next].Y0 <= sy)
                active.push_back(&edges[next++]);
            xs.clear();
            size_t keep = 0;
            for (const Edge* e : active) {
                if (e->Y1 <= sy) continue;
                active[keep++] = e;
                if (e->Y0 <= sy) xs.push_back({e->X0 + (sy - e->Y0) * e->Dxdy, e->Dir});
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
                double xa = std::max(xs[k].X, 0.0), xb = std::min(xs[k + 1].X, double(Width));
                if (!Aa) { // pixels whose centres lie in [xa, xb)
                    xa = std::ceil(xa - 0.5);
                    xb = std::ceil(xb - 0.5);
                }
                if (xb <= xa) continue;
                const int ia = int(xa), ib = int(xb);
                spanMin = std::min(spanMin, ia);
                spanMax = std::max(spanMax, std::min(ib, Width - 1));
                if (ia == ib) {
                    acc[size_t(ia)] += float(xb - xa) * weight;
                } else {
                    acc[size_t(ia)] += float(ia + 1 - xa) * weight;
                    diff[size_t(ia) + 1] += weight;
                    diff[size_t(ib)] -= weight;
                    acc[size_t(ib)] += float(xb - ib) * weight;
                }
            }
        }
        if (spanMax < spanMin) continue;
        float run = 0;
        int first = -1;
        for (int x = spanMin; x <= spanMax + 1 && x <= Width; ++x) {
            run += diff[size_t(x)];
            const float c = run + acc[size_t(x)];
            diff[size_t(x)] = 0;
            acc[size_t(x)] = 0;
            const int v = x <= spanMax ? std::clamp(int(c * 255.f + 0.5f), 0, 255) : 0;
            if (v > 0) {
                cov[size_t(x)] = uint8_t(v);
                if (first < 0) first = x;
            } else if (first >= 0) {
                Span(row, first, x, cov.data());
                first = -1;
            }
        }
        diff[size_t(Width) + 1] = 0;
        acc[size_t(Width) + 1] = 0;
        if (first >= 0) Span(row, first, spanMax + 1, cov.data());
    }
}

void fillColor(TBitmap32& B, const std::vector<std::vector<Pt>>& Lines, const TPolygon32& P,
               TColor32 Color) {
    rasterize(Lines, B.Width(), B.Height(), P.Antialiased, P.AntialiasMode, P.FillMode,
              [&](int y, int x0, int x1, const uint8_t* cov) {
                  TColor32* d = B.ScanLine(y);
                  for (int x = x0; x < x1; ++x)
                      d[x] = color32::blend(Color, d[x], cov[x]);
              });
}

void fillPattern(TBitmap32& B, const std::vector<std::vector<Pt>>& Lines, const TPolygon32& P,
                 const TBitmap32& Pat) {
    const int pw = Pat.Width(), ph = Pat.Height();
    const uint32_t master = Pat.MasterAlpha();
    rasterize(Lines, B.Width(), B.Height(), P.Antialiased, P.AntialiasMode, P.FillMode,
              [&](int y, int x0, int x1, const uint8_t* cov) {
                  TColor32* d = B.ScanLine(y);
                  const TColor32* s = Pat.constScanLine(y % ph);
                  int px = x0 % pw;
                  for (int x = x0; x < x1; ++x) {
                      const uint32_t w = cov[x] == 255 ? master : (cov[x] * master + 127) / 255;
                      const TColor32 src = s[px];
                      if (w == 255 && (src >> 24) == 255)
                          d[x] = src;
                      else
                          d[x] = color32::blend(src, d[x], w);
                      if (++px == pw) px = 0;
                  }
              });
}

} // namespace

std::unique_ptr<TPolygon32> TPolygon32::Outline() const {
    auto out = std::make_unique<TPolygon32>();
    out->Points.clear();
    out->Antialiased = Antialiased;
    out->AntialiasMode = AntialiasMode;
    out->FillMode = FillMode;
    out->Closed = true;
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
    auto out = std::make_unique<TPolygon32>();
    out->Points.clear();
    out->Antialiased = Antialiased;
    out->AntialiasMode = AntialiasMode;
    out->FillMode = FillMode;
    out->Closed = true;
    const double d = Delta / 65536.0;
    // Longest mitre, as a multiple of Delta, before a corner is bevelled.
    const double limit = 1.1 + 2.9 * std::clamp(double(EdgeSharpness), 0.0, 1.0);
    auto push = [](std::vector<TFixedPoint>& o, double x, double y) {
        o.push_back({TFixed(std::lround(x * 65536.0)), TFixed(std::lround(y * 65536.0))});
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
                if (f <= limit) {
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
