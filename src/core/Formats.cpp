#include "core/Formats.h"

#include <QByteArray>
#include <QLocale>

#include <cmath>
#include <cstdlib>

namespace zarnel {

void SetRussianLocale()
{
    QLocale ru(QLocale::Russian, QLocale::Russia);
    ru.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(ru);
}

double RoundHalfEven(double x)
{
    return std::nearbyint(x); // the default rounding mode rounds ties to even
}

QString Format000(double x, const QLocale& locale)
{
    return locale.toString(x, 'f', 3);
}

QString Format000(double x)
{
    return Format000(x, QLocale());
}

QString Format0000(double x, const QLocale& locale)
{
    return locale.toString(x, 'f', 4);
}

QString Format0000(double x)
{
    return Format0000(x, QLocale());
}

QString PlainNumber(double x, const QLocale& locale)
{
    // Whole numbers (every people count) are their integer text, without the slow round trip below.
    if (std::fabs(x) < 1e15 && x == std::trunc(x) && !(x == 0 && std::signbit(x)))
        return locale.toString(qlonglong(x));
    // At most 15 significant digits, as VB's conversion of a Double to text: 1,1 * 1,001 reads 1,1011, not
    // 1,1011000000000002. Rounded first, so the choice of notation sees the number as it will read.
    if (std::isfinite(x))
        x = std::strtod(QByteArray::number(x, 'g', 15).constData(), nullptr);
    // Plain digits from 0,0001 up to 15 digits before the separator, a power of ten outside: 1E-05, 1E+15.
    const double a = std::fabs(x);
    if (a == 0 || (a >= 1e-4 && a < 1e15))
        return locale.toString(x, 'f', QLocale::FloatingPointShortest);
    return locale.toString(x, 'E', QLocale::FloatingPointShortest);
}

QString PlainNumber(double x)
{
    return PlainNumber(x, QLocale());
}

QString FormatRiskValue(double x, const QLocale& locale)
{
    if (x == 0)
        return QString();
    // The mantissa loop below only ends for positive finite values.
    if (!std::isfinite(x) || x < 0)
        return PlainNumber(x, locale);
    double m = x;
    int e = 0;
    while (m < 5) {
        m *= 10;
        ++e;
    }
    if (e <= 1)
        return Format000(x, locale);
    // m lies in [5, 50), so m * 100 lies in [500, 5000): well within 16 bits.
    const int n = int(RoundHalfEven(m * 100));
    const int power = e - 1;
    // n / 1000 with three decimals is the digits of n around the separator: written directly, as the locale's
    // number text of n / 1000 would read, since every list of a large object holds thousands of these.
    QString s;
    if (locale.zeroDigit() == QLatin1String("0")) {
        const QString point = locale.decimalPoint();
        s.reserve(10 + point.size());
        s += QChar(u'0' + n / 1000);
        s += point;
        s += QChar(u'0' + n / 100 % 10);
        s += QChar(u'0' + n / 10 % 10);
        s += QChar(u'0' + n % 10);
    } else {
        s = locale.toString(n / 1000.0, 'f', 3);
    }
    s += power < 10 ? QLatin1String("E-0") : QLatin1String("E-");
    s += QString::number(power);
    return s;
}

QString FormatRiskValue(const double& x)
{
    return FormatRiskValue(x, QLocale());
}

QString SqlNumberText(const QString& s)
{
    QString r = s;
    r.replace(QLatin1Char(','), QLatin1Char('.'));
    return r;
}

std::optional<double> ToDouble(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    double v = QLocale().toDouble(t, &ok);
    if (!ok) {
        QString dotted = t;
        dotted.replace(QLatin1Char(','), QLatin1Char('.'));
        v = QLocale::c().toDouble(dotted, &ok);
    }
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<qint16> ToInt16(double x)
{
    if (!std::isfinite(x))
        return std::nullopt;
    const double r = RoundHalfEven(x);
    if (r < -32768 || r > 32767)
        return std::nullopt;
    return static_cast<qint16>(r);
}

std::optional<qint16> ToInt16(const QString& text)
{
    const auto d = ToDouble(text);
    if (!d)
        return std::nullopt;
    return ToInt16(*d);
}

} // namespace zarnel
