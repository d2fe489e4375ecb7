// Shift_JIS <-> EUC-JP.
#include "EucConverters.h"

#include "AsciiRun.h"
#include "CellForms.h"
#include "CharCodes.h"
#include "ConvertOutput.h"
#include "EncodingTables.h"
#include "SjisCells.h"

namespace encoding {

namespace {

constexpr unsigned char kSingleShift2 = 0x8E;  // half-width katakana follows
constexpr unsigned char kSingleShift3 = 0x8F;  // plane 2 or JIS X 0212 follows

bool isEucByte(unsigned char b)
{
    return b >= 0xA1 && b <= 0xFE;
}

// Behind 0x8F the rows of JIS X 0212 and of JIS X 0213 plane 2 never meet.
bool isJis0212Row(unsigned row)
{
    return row == 0x22 || row == 0x26 || row == 0x27 || (row >= 0x29 && row <= 0x2B)
        || (row >= 0x30 && row <= 0x6D);
}

}  // namespace

// The JIS X 0212 code a cell goes out in: the noted form wins, then the
// document's choice of JIS X 0212 for what JIS X 0208 lacks; 0 for none.
unsigned jis0212CodeToWrite(unsigned code, bool jis0212, const CellForms* forms)
{
    const CellForm form = forms ? forms->of(code) : CellForm::None;
    if (form == CellForm::Jis0212)
        return Jis0212CodeOf(code);
    return form == CellForm::None && jis0212 ? SjisToJis0212Code(code) : 0;
}

template <typename Sink>
void sjisToEucCore(const char* in, Sink& sink, bool jis0212 = false, const CellForms* forms = nullptr)
{
    const char* p = in;
    bool fits = true;
    while (*p && fits) {
        if (static_cast<unsigned char>(*p) < 0x80) {
            fits = sink.put(*p++);
            continue;
        }
        int length;
        const unsigned code = ReadSjisCharRaw(p, &length);
        p += length;
        char buf[3];
        int n = 0;
        if (code >= 0xA1 && code <= 0xDF) {
            buf[n++] = static_cast<char>(kSingleShift2);
            buf[n++] = static_cast<char>(code);
        } else if (const unsigned supplement = code >= 0x100 ? jis0212CodeToWrite(code, jis0212, forms) : 0;
                   supplement != 0) {
            buf[n++] = static_cast<char>(kSingleShift3);
            buf[n++] = static_cast<char>((supplement >> 8) | 0x80);
            buf[n++] = static_cast<char>((supplement & 0xFF) | 0x80);
        } else if (code >= 0x100) {
            int plane;
            const unsigned jis = SjisToJisCode(code, &plane);
            if (plane == 2)
                buf[n++] = static_cast<char>(kSingleShift3);
            buf[n++] = static_cast<char>((jis >> 8) | 0x80);
            buf[n++] = static_cast<char>((jis & 0xFF) | 0x80);
        } else if (isSjisLead(static_cast<unsigned char>(code))) {
            buf[n++] = '?';
            sink.markReplaced();
        } else {
            buf[n++] = static_cast<char>(code);
        }
        fits = sink.put(buf, n);
    }
}

std::ptrdiff_t SjisToEuc(char* out, const char* in, std::ptrdiff_t size, bool* replaced)
{
    ConvertOutput<char> sink(out, size, replaced);
    sjisToEucCore(in, sink);
    return sink.finish();
}

// forms: notes the form of each double-byte character (CellForms.h).
template <typename Sink>
void eucToSjisCore(const char* in, Sink& sink, CellForms* forms = nullptr)
{
    const auto* p = reinterpret_cast<const unsigned char*>(in);
    bool fits = true;
    while (*p && fits) {
        const unsigned char b = *p;
        if (b < 0x80) {
            fits = sink.put(static_cast<char>(b));
            ++p;
            continue;
        }
        unsigned code;
        if (b == kSingleShift3) {
            // p[2] is read only when p[1] is no NUL.
            if (isEucByte(p[1]) && isEucByte(p[2])) {
                const unsigned jis = (p[1] & 0x7Fu) * 256 + (p[2] & 0x7Fu);
                const bool supplement = isJis0212Row(p[1] & 0x7Fu);
                code = supplement ? Jis0212ToSjisCode(jis) : JisToSjisCode(jis, 2);
                if (forms && code != 0)
                    forms->note(code, supplement ? CellForm::Jis0212 : CellForm::Plane2);
                p += 3;
            } else {
                code = 0;
                p += isEucByte(p[1]) ? 2 : 1;
            }
        } else if (isEucByte(b)) {
            if (isEucByte(p[1])) {
                // Plane 1 always has a Shift_JIS place: the common case goes
                // straight out without the "?" check.
                const unsigned sjis = JisToSjisCode((b & 0x7Fu) * 256 + (p[1] & 0x7Fu), 1);
                if (forms)
                    forms->note(sjis, CellForm::Jis0208);
                const char pair[2] = {static_cast<char>(sjis >> 8), static_cast<char>(sjis)};
                fits = sink.put(pair, 2);
                p += 2;
                continue;
            } else {
                code = 0;
                p += 1;
            }
        } else if (b == kSingleShift2) {
            code = p[1] >= 0xA1 && p[1] <= 0xDF ? p[1] : 0;
            p += code ? 2 : 1;
        } else {
            // A byte no EUC-JP character starts: the Shift_JIS singles 0x80,
            // 0xA0 and 0xFF are written back as they are; any other would be a
            // Shift_JIS lead byte and join the next byte into another character.
            code = isSjisLead(b) ? 0 : b;
            p += 1;
        }
        if (code == 0)
            sink.markReplaced();
        char bytes[2];
        fits = sink.put(bytes, PutSjisChar(bytes, code));
    }
}

std::ptrdiff_t EucToSjis(char* out, const char* in, std::ptrdiff_t size, bool* replaced)
{
    ConvertOutput<char> sink(out, size, replaced);
    eucToSjisCore(in, sink);
    return sink.finish();
}

std::string SjisToEucText(const std::string& sjis, bool* replaced, bool jis0212, const CellForms* forms)
{
    // A half-width katakana byte becomes two bytes, nothing grows more.
    // Only a cell noted in JIS X 0212, or a text that writes JIS X 0212, leaves the table.
    if (jis0212 || (forms && forms->uses(CellForm::Jis0212))) {
        return convertBounded<char>(
            2 * sjis.size(), replaced, [&](auto& sink) { sjisToEucCore(sjis.c_str(), sink, jis0212, forms); });
    }
    return convertMeasured<char>(replaced, [&](auto& sink) {
        const SjisCells& table = SjisCells::instance();
        const char* const end = sjis.c_str() + sjis.size();
        const auto* p = reinterpret_cast<const unsigned char*>(sjis.c_str());
        while (*p) {
            if (*p < 0x80) {
                const auto* run = reinterpret_cast<const char*>(p);
                const std::size_t n = AsciiRunLength(run, end);
                sink.putAscii(run, n);
                p += n;
                continue;
            }
            int length;
            const SjisCell& cell = table.at(p, &length);
            p += length;
            if (cell.eucReplaced)
                sink.markReplaced();
            sink.put(cell.euc, cell.eucLength);
        }
    });
}

std::string EucToSjisText(const std::string& euc, bool* replaced, CellForms* forms)
{
    // No EUC-JP character takes fewer bytes than its Shift_JIS form.
    return convertBounded<char>(
        euc.size(), replaced, [&](auto& sink) { eucToSjisCore(euc.c_str(), sink, forms); });
}

}  // namespace encoding
