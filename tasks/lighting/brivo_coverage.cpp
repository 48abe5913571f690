#include "brivo_coverage.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <memory>

std::unique_ptr<TPolygon> UnionOf(const std::vector<const TPolygon*>& Regions) {
    // One pass of the clipper over many overlapping regions costs far more than their number
    // (every scan line crosses the edges of all of them); united a few at a time, and those
    // unions again, each pass sees a few shapes no larger than the floor. A player's few dozen
    // go in one pass, which is quickest for them.
    constexpr size_t OnePass = 32;
    constexpr size_t Group = 8;
    std::vector<const TPolygon*> Level;
    Level.reserve(Regions.size());
    for (const TPolygon* R : Regions)
        if (R) Level.push_back(R);
    TPolygonList Unions;
    while (Level.size() > OnePass) {
        TPolygonList Next;
        Next.reserve((Level.size() + Group - 1) / Group);
        for (size_t I = 0; I < Level.size(); I += Group) {
            const auto First = Level.begin() + std::ptrdiff_t(I);
            const auto Last = First + std::ptrdiff_t(std::min(Group, Level.size() - I));
            Next.push_back(std::make_unique<TPolygon>());
            Next.back()->UniteWith({First, Last});
        }
        Unions = std::move(Next);
        Level.clear();
        for (const auto& U : Unions)
            Level.push_back(U.get());
    }
    auto U = std::make_unique<TPolygon>();
    U->UniteWith(Level);
    return U;
}

long double LitArea(const std::vector<const TPolygon*>& Regions) {
    return UnionOf(Regions)->Area();
}

namespace {

std::string decimal(int32_t V) {
    char Buf[16];
    const auto R = std::to_chars(Buf, Buf + sizeof Buf, V);
    return std::string(Buf, R.ptr);
}

// Fixed notation with two decimals, or five significant digits where the integer part has
// more than three; either way the value is rounded once.
std::string fixedText(long double Value) {
    char Buf[128];
    auto R = std::to_chars(Buf, Buf + sizeof Buf, Value, std::chars_format::fixed, 2);
    std::string Text(Buf, R.ptr);
    const size_t Point = Text.find('.');
    const size_t Sign = Text.starts_with('-') ? 1 : 0;
    if (!std::isfinite(Value) || Point == std::string::npos || Point - Sign <= 3) return Text;

    // d.dddde+N: the digits, then the decimal exponent N >= 3.
    R = std::to_chars(Buf, Buf + sizeof Buf, Value, std::chars_format::scientific, 4);
    const std::string Sci(Buf, R.ptr);
    const size_t E = Sci.find('e');
    std::string Digits;
    for (size_t I = Sign; I < E; ++I)
        if (Sci[I] != '.') Digits += Sci[I];
    int Exponent = 0;
    std::from_chars(Sci.data() + E + (Sci[E + 1] == '+' ? 2 : 1), Sci.data() + Sci.size(),
                    Exponent);
    const size_t IntDigits = static_cast<size_t>(Exponent) + 1;
    std::string Out = Sign ? "-" : "";
    if (Digits.size() <= IntDigits) {
        Out += Digits + std::string(IntDigits - Digits.size(), '0') + ".00";
    } else {
        std::string Fraction = Digits.substr(IntDigits);
        Fraction.resize(2, '0');
        Out += Digits.substr(0, IntDigits) + "." + Fraction;
    }
    return Out;
}

} // namespace

QString PercentText(long double Value, const QString& DecimalSeparator) {
    QString Text = QString::fromStdString(fixedText(Value));
    const qsizetype Point = Text.indexOf(QLatin1Char('.'));
    if (Point >= 0) Text.replace(Point, 1, DecimalSeparator);
    return Text + QLatin1Char('%');
}

QString CoverageText(long double Coverage, const QString& DecimalSeparator) {
    const QString Text = PercentText(Coverage, DecimalSeparator);
    if (!IsFullCoverage(Coverage) && Text == PercentText(100, DecimalSeparator))
        return PercentText(99.99L, DecimalSeparator);
    return Text;
}

QString RecordText(int32_t Record) {
    return Record == -1 ? QStringLiteral("-") : QString::fromStdString(decimal(Record));
}

std::string CertificateLine(const std::string& PointsText, int32_t Record) {
    return PointsText + ": " + decimal(Record);
}

void WriteSolutionResult(TNameValueTree& Result, int32_t Score) {
    if (Score == -1)
        Result.WriteString("lights", "", 0);
    else
        Result.WriteInteger("lights", Score, 0);
}

int32_t CompareLightResults(const TNameValueTree* A, const TNameValueTree* B) {
    const auto lights = [](const TNameValueTree* Result) {
        return Result ? Result->ReadInteger("lights", UnscoredLights, 0) : UnscoredLights;
    };
    return CompareLightCounts(lights(A), lights(B));
}
