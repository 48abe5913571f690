// Float geometry and the affine transformation applied to polygons when they are drawn.
#pragma once

struct TFloatPoint {
    float X = 0;
    float Y = 0;
    bool operator==(const TFloatPoint&) const = default;
};

struct TFloatRect {
    float Left = 0;
    float Top = 0;
    float Right = 0;
    float Bottom = 0;
    bool Contains(float X, float Y) const {
        return X >= Left && X < Right && Y >= Top && Y < Bottom;
    }
    bool operator==(const TFloatRect&) const = default;
};

inline TFloatRect FloatRect(float Left, float Top, float Right, float Bottom) {
    return TFloatRect{Left, Top, Right, Bottom};
}

// x' = M11 x + M12 y + Dx, y' = M21 x + M22 y + Dy. Each operation applies after the
// previous ones: Scale(10, 10) then Translate(10, 10) maps (x, y) to (10x + 10, 10y + 10).
class TAffineTransformation {
public:
    void Scale(double Sx, double Sy) {
        M11 *= Sx, M12 *= Sx, Dx *= Sx;
        M21 *= Sy, M22 *= Sy, Dy *= Sy;
    }
    void Translate(double Tx, double Ty) { Dx += Tx, Dy += Ty; }
    void Transform(double X, double Y, double& OutX, double& OutY) const {
        OutX = M11 * X + M12 * Y + Dx;
        OutY = M21 * X + M22 * Y + Dy;
    }
    TFloatPoint Transform(TFloatPoint P) const {
        double x, y;
        Transform(P.X, P.Y, x, y);
        return {float(x), float(y)};
    }

    double M11 = 1, M12 = 0, Dx = 0;
    double M21 = 0, M22 = 1, Dy = 0;
};
