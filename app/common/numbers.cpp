#include "common/numbers.h"

#include "common/number_chars.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "common/run_error.h"

namespace kalv::app {

namespace {

// The 15 significant digits of |value| and the decimal exponent of the first one.
struct DecimalDigits {
    std::string digits;  // exactly 15 digits, the first non-zero (all zero for 0)
    int exponent = 0;
};

DecimalDigits decimalDigits(double value) {
    DecimalDigits d;
    if (value == 0) {
        d.digits.assign(15, '0');
        return d;
    }
    char buf[64];
    auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
    std::string text(buf, res.ptr);  // d.dddddddddddddde±XX
    const auto e = text.find('e');
    d.digits = text.substr(0, 1) + text.substr(2, e - 2);
    d.exponent = std::stoi(text.substr(e + 1));
    return d;
}

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; }

// Parses the longest number at the start of `s` (sign, digits, point, exponent with E or D);
// sets `used` to the characters taken, 0 when there is no digit in the mantissa.
double parseNumberPrefix(const std::string& s, std::size_t& used) {
    std::size_t i = 0;
    std::string normal;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) normal += s[i++];
    int mantissaDigits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
        normal += s[i++], ++mantissaDigits;
    if (i < s.size() && s[i] == '.') {
        normal += s[i++];
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
            normal += s[i++], ++mantissaDigits;
    }
    if (mantissaDigits == 0) {
        used = 0;
        return 0;
    }
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        std::size_t j = i + 1;
        std::string exp = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exp += s[j++];
        const std::size_t digitsStart = j;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) exp += s[j++];
        if (j > digitsStart) {
            normal += exp;
            i = j;
        }
    }
    used = i;
    const char* first = normal.data();
    if (*first == '+') ++first;
    double value = 0;
    auto res = std::from_chars(first, normal.data() + normal.size(), value);
    if (res.ec == std::errc::result_out_of_range) {
        // from_chars reports both overflow and underflow; only overflow is an error.
        std::size_t ePos = normal.find('e');
        if (ePos != std::string::npos && normal[ePos + 1] == '-') return 0;
        raiseError(err::Overflow);
    }
    if (!std::isfinite(value)) raiseError(err::Overflow);
    return value;
}

// The value of a number written after "&H" (hexadecimal) or "&O" (octal), either letter in
// either case; the digits run to the first character that is not one of the radix. Nothing
// when the text does not begin with one of the prefixes; 0 for a prefix without digits.
std::optional<double> parseRadixPrefix(const std::string& s) {
    if (s.size() < 2 || s[0] != '&') return std::nullopt;
    const char prefix = char(std::toupper(static_cast<unsigned char>(s[1])));
    const int radix = prefix == 'H' ? 16 : prefix == 'O' ? 8 : 0;
    if (radix == 0) return std::nullopt;
    double value = 0;
    for (std::size_t i = 2; i < s.size(); ++i) {
        const char c = char(std::toupper(static_cast<unsigned char>(s[i])));
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0 || digit >= radix) break;
        value = value * radix + digit;
    }
    if (!std::isfinite(value)) raiseError(err::Overflow);
    return value;
}

std::string toAscii(const QString& text) {
    std::string s;
    s.reserve(text.size());
    for (QChar c : text) s += c.unicode() < 128 ? char(c.unicode()) : '\x7f';
    return s;
}

template <class Int>
Int roundToInteger(double value) {
    if (!std::isfinite(value)) raiseError(err::Overflow);
    const double r = std::nearbyint(value);  // the default rounding mode: halves to even
    if (r < double(std::numeric_limits<Int>::min()) || r > double(std::numeric_limits<Int>::max()))
        raiseError(err::Overflow);
    return static_cast<Int>(r);
}

}  // namespace

QString Str(double value) {
    // One layout of the number text, shared with the output paths that write it in place.
    return QString::fromLatin1(strChars(value).view());
}

double Val(const QString& text) {
    QString compact;
    compact.reserve(text.size());
    for (QChar c : text)
        if (!isBlank(c)) compact += c;
    const std::string s = toAscii(compact);
    if (const std::optional<double> radixValue = parseRadixPrefix(s)) return *radixValue;
    std::size_t used = 0;
    return parseNumberPrefix(s, used);
}

double CDbl(const QString& text) {
    const std::string s = toAscii(text.trimmed());
    std::size_t used = 0;
    const double value = parseNumberPrefix(s, used);
    if (used == 0 || used != s.size()) raiseError(err::TypeMismatch);
    return value;
}

std::int16_t CInt(double value) { return roundToInteger<std::int16_t>(value); }
std::int32_t CLng(double value) { return roundToInteger<std::int32_t>(value); }
std::int16_t CInt(const QString& text) { return CInt(CDbl(text)); }
std::int32_t CLng(const QString& text) { return CLng(CDbl(text)); }

double roundHalfEven(double value, int decimals) {
    if (decimals <= 0) return std::nearbyint(value);
    const double scale = std::pow(10.0, decimals);
    return std::nearbyint(value * scale) / scale;
}

QString Format(double value, const QString& pattern) {
    // Split the pattern into its literal prefix, the placeholder run and the literal suffix.
    auto isPlaceholder = [](QChar c) { return c == u'0' || c == u'#' || c == u'.' || c == u','; };
    qsizetype start = 0;
    while (start < pattern.size() && !isPlaceholder(pattern[start])) ++start;
    qsizetype end = start;
    while (end < pattern.size() && isPlaceholder(pattern[end])) ++end;
    const QString prefix = pattern.left(start);
    const QString suffix = pattern.mid(end);
    const QString body = pattern.mid(start, end - start);

    const qsizetype point = body.indexOf(u'.');
    const QString intPart = point < 0 ? body : body.left(point);
    const QString fracPart = point < 0 ? QString() : body.mid(point + 1);
    const int minIntDigits = int(intPart.count(u'0'));
    const bool thousands =
        intPart.contains(u',') && (intPart.contains(u'0') || intPart.contains(u'#'));
    // Decimal places: every placeholder after the point; those up to the last "0" always show.
    const int maxDecimals = int(fracPart.count(u'0') + fracPart.count(u'#'));
    const int minDecimals = int(fracPart.lastIndexOf(u'0') + 1);

    // Round |value| to maxDecimals on its 15-digit decimal form, halves away from zero.
    const DecimalDigits d = decimalDigits(value);
    // Digits of the result: integer digits then maxDecimals fraction digits.
    std::string all;  // the kept digits, most significant first
    int intDigits = 0;
    if (value != 0) {
        const int keep = d.exponent + 1 + maxDecimals;  // digits of d.digits kept
        if (keep >= 0) {
            std::string kept = keep <= 15 ? d.digits.substr(0, std::size_t(keep))
                                          : d.digits + std::string(std::size_t(keep - 15), '0');
            const bool roundUp = keep < 15 && d.digits[std::size_t(keep)] >= '5';
            if (roundUp) {
                int i = int(kept.size()) - 1;
                for (; i >= 0; --i) {
                    if (kept[std::size_t(i)] == '9') {
                        kept[std::size_t(i)] = '0';
                    } else {
                        ++kept[std::size_t(i)];
                        break;
                    }
                }
                if (i < 0) kept.insert(kept.begin(), '1');
                intDigits = int(kept.size()) - maxDecimals;
            } else {
                intDigits = keep - maxDecimals;
            }
            all = kept;
        }
    }
    // Pad on the left so that the fraction digits are all present.
    if (int(all.size()) < maxDecimals) {
        all.insert(all.begin(), std::size_t(maxDecimals) - all.size(), '0');
        intDigits = 0;
    }
    std::string intText = intDigits > 0 ? all.substr(0, std::size_t(intDigits)) : std::string();
    std::string fracText = all.substr(all.size() - std::size_t(maxDecimals));
    // Leading zeros of the integer part are not significant.
    while (!intText.empty() && intText.front() == '0') intText.erase(intText.begin());
    if (int(intText.size()) < minIntDigits)
        intText.insert(intText.begin(), std::size_t(minIntDigits) - intText.size(), '0');
    if (thousands && intText.size() > 3) {
        std::string grouped;
        const std::size_t n = intText.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (i > 0 && (n - i) % 3 == 0) grouped += ',';
            grouped += intText[i];
        }
        intText = grouped;
    }
    while (int(fracText.size()) > minDecimals && fracText.back() == '0') fracText.pop_back();

    QString out = prefix;
    if (value < 0) out += u'-';
    out += QString::fromLatin1(intText);
    if (point >= 0) out += u'.' + QString::fromLatin1(fracText);
    out += suffix;
    return out;
}

}  // namespace kalv::app
