// Shift_JIS <-> ISO-2022-JP: a designation state machine on each side.
#include "JisConverters.h"

#include "AsciiRun.h"
#include "CellForms.h"
#include "CharCodes.h"
#include "ConvertOutput.h"
#include "EncodingTables.h"

#include <cstring>

namespace encoding {

namespace {

constexpr char kEsc = 0x1B;
constexpr char kShiftOut = 0x0E;
constexpr char kShiftIn = 0x0F;

enum class OutState { Ascii, Roman, Kana, Jis0208, Jis0208Old, Plane1, Plane1New, Plane2, Jis0212 };

enum class InState { Ascii, Roman, Kana, Jis0208, Jis0208Old, Plane1, Plane1New, Plane2, Jis0212 };

int putDesignation(char* buf, OutState state)
{
    static constexpr char kAscii[] = {kEsc, '(', 'B'};
    static constexpr char kRoman[] = {kEsc, '(', 'J'};
    static constexpr char kKana[] = {kEsc, '(', 'I'};
    static constexpr char k0208[] = {kEsc, '$', 'B'};
    static constexpr char k0208Old[] = {kEsc, '$', '@'};
    static constexpr char kPlane1[] = {kEsc, '$', '(', 'O'};
    static constexpr char kPlane1New[] = {kEsc, '$', '(', 'Q'};
    static constexpr char kPlane2[] = {kEsc, '$', '(', 'P'};
    static constexpr char k0212[] = {kEsc, '$', '(', 'D'};
    const char* seq;
    int n;
    switch (state) {
    case OutState::Ascii: seq = kAscii; n = 3; break;
    case OutState::Roman: seq = kRoman; n = 3; break;
    case OutState::Kana: seq = kKana; n = 3; break;
    case OutState::Jis0208: seq = k0208; n = 3; break;
    case OutState::Jis0208Old: seq = k0208Old; n = 3; break;
    case OutState::Plane1: seq = kPlane1; n = 4; break;
    case OutState::Plane1New: seq = kPlane1New; n = 4; break;
    case OutState::Jis0212: seq = k0212; n = 4; break;
    default: seq = kPlane2; n = 4; break;
    }
    for (int i = 0; i < n; ++i)
        buf[i] = seq[i];
    return n;
}

// Recognises a designation at p (p[0] is ESC). Returns the bytes it takes,
// 0 when the bytes are no known designation, -1 when the text ends inside
// one that could still become known.
int readDesignation(const char* p, InState* state)
{
    if (p[1] == '$') {
        if (p[2] == '@' || p[2] == 'B') {
            *state = p[2] == '@' ? InState::Jis0208Old : InState::Jis0208;
            return 3;
        }
        if (p[2] == '(') {
            switch (p[3]) {
            case 'O': *state = InState::Plane1; return 4;
            case 'Q': *state = InState::Plane1New; return 4;
            case 'P': *state = InState::Plane2; return 4;
            case 'D': *state = InState::Jis0212; return 4;
            case 0: return -1;
            default: return 0;
            }
        }
        return p[2] == 0 ? -1 : 0;
    }
    if (p[1] == '(') {
        switch (p[2]) {
        case 'B': *state = InState::Ascii; return 3;
        case 'J': *state = InState::Roman; return 3;
        case 'I': *state = InState::Kana; return 3;
        case 0: return -1;
        default: return 0;
        }
    }
    return p[1] == 0 ? -1 : 0;
}

// How a file gave the characters read in a double-byte state.
CellForm formOf(InState state)
{
    switch (state) {
    case InState::Jis0208: return CellForm::Jis0208;
    case InState::Jis0208Old: return CellForm::Jis0208Old;
    case InState::Plane1: return CellForm::Plane1;
    case InState::Plane1New: return CellForm::Plane1New;
    case InState::Plane2: return CellForm::Plane2;
    case InState::Jis0212: return CellForm::Jis0212;
    default: return CellForm::None;
    }
}

OutState stateOf(CellForm form)
{
    switch (form) {
    case CellForm::Jis0208Old: return OutState::Jis0208Old;
    case CellForm::Plane1: return OutState::Plane1;
    case CellForm::Plane1New: return OutState::Plane1New;
    case CellForm::Plane2: return OutState::Plane2;
    case CellForm::Jis0212: return OutState::Jis0212;
    default: return OutState::Jis0208;
    }
}

bool isJis0208(unsigned code)
{
    return (SjisCharClass(code) & (1 | 2 | 16)) != 0;
}

bool isJisByte(unsigned char b)
{
    return b >= 0x21 && b <= 0x7E;
}

bool isHalfwidthKanaByte(unsigned char b)
{
    return b >= 0xA1 && b <= 0xDF;
}

// keepKana: half-width katakana go out under ESC ( I; otherwise they are
// folded into full-width characters, which counts as a replacement.
// jis0212: a character JIS X 0212 has and JIS X 0208 lacks goes out under
// ESC $ ( D. forms: a noted cell goes out under its noted designation, and
// single-byte text after a double-byte run under ESC ( J when the file had it so.
template <typename Sink>
void sjisToJisCore(const char* in, int mode, bool keepKana, Sink& sink, bool jis0212 = false,
    const CellForms* forms = nullptr)
{
    const OutState single = forms && forms->roman() ? OutState::Roman : OutState::Ascii;
    OutState state = single;
    const char* p = in;
    const char* const end = in + std::strlen(in);
    bool fits = true;
    while (*p && fits) {
        if constexpr (requires { sink.putAscii(p, std::size_t{1}); }) {
            // The bulk of a source: ASCII in the ASCII set goes out as a run,
            // up to a byte from 0x80 or an ESC (which becomes "?").
            if (state == single && static_cast<unsigned char>(*p) < 0x80 && *p != kEsc) {
                std::size_t n = AsciiRunLength(p, end);
                if (const void* esc = std::memchr(p, kEsc, n))
                    n = static_cast<std::size_t>(static_cast<const char*>(esc) - p);
                sink.putAscii(p, n);
                p += n;
                continue;
            }
        }
        const bool kana = isHalfwidthKanaByte(static_cast<unsigned char>(*p));
        int length;
        const unsigned code = kana && keepKana ? ReadSjisCharRaw(p, &length) : ReadSjisChar(p, &length);
        p += length;
        char buf[8];
        int n = 0;
        OutState next = state;
        // A JIS X 0208 character stays under ESC $ ( O or Q where the file kept it so.
        const bool stay = !kana && forms && forms->staysInPlane1() && code >= 0x100 && isJis0208(code)
            && (state == OutState::Plane1 || state == OutState::Plane1New);
        if (kana && keepKana) {
            next = OutState::Kana;
            if (next != state)
                n = putDesignation(buf, next);
            buf[n++] = static_cast<char>(code & 0x7F);
        } else if (const CellForm form = forms && !stay && code >= 0x100 ? forms->of(code) : CellForm::None;
                   form != CellForm::None) {
            next = stateOf(form);
            if (next != state)
                n = putDesignation(buf, next);
            int plane;
            const unsigned jis = form == CellForm::Jis0212 ? Jis0212CodeOf(code) : SjisToJisCode(code, &plane);
            buf[n++] = static_cast<char>(jis >> 8);
            buf[n++] = static_cast<char>(jis & 0xFF);
        } else if (const unsigned supplement = jis0212 ? SjisToJis0212Code(code) : 0; supplement != 0) {
            next = OutState::Jis0212;
            if (next != state)
                n = putDesignation(buf, next);
            buf[n++] = static_cast<char>(supplement >> 8);
            buf[n++] = static_cast<char>(supplement & 0xFF);
        } else if (code >= 0x100) {
            if (kana)
                sink.markReplaced();
            int plane;
            const unsigned jis = SjisToJisCode(code, &plane);
            const bool is0208 = mode != 0 && isJis0208(code) && !(mode == 1 && InKanjiExceptionList(code));
            next = stay ? state : is0208 ? OutState::Jis0208 : plane == 2 ? OutState::Plane2 : OutState::Plane1;
            if (next != state)
                n = putDesignation(buf, next);
            buf[n++] = static_cast<char>(jis >> 8);
            buf[n++] = static_cast<char>(jis & 0xFF);
        } else if (code < 0x80 || isSjisLead(static_cast<unsigned char>(code))) {
            next = single;
            if (next != state)
                n = putDesignation(buf, next);
            if (code < 0x80 && code != static_cast<unsigned>(kEsc)) {
                buf[n++] = static_cast<char>(code);
            } else {
                // A lone ESC would make the reader take the bytes after it
                // for a designation.
                buf[n++] = '?';
                sink.markReplaced();
            }
        } else {
            buf[n++] = static_cast<char>(code);
        }
        fits = sink.put(buf, n);
        if (fits)
            state = next;
    }
    if (fits && state != single) {
        char buf[3];
        sink.put(buf, putDesignation(buf, single));
    }
}

std::ptrdiff_t sjisToJis(char* out, const char* in, std::ptrdiff_t size, int mode, bool keepKana,
    bool* replaced)
{
    ConvertOutput<char> sink(out, size, replaced);
    sjisToJisCore(in, mode, keepKana, sink);
    return sink.finish();
}

}  // namespace

std::ptrdiff_t SjisToJisMode(char* out, const char* in, std::ptrdiff_t size, int mode,
    bool* replaced)
{
    return sjisToJis(out, in, size, mode, false, replaced);
}

std::ptrdiff_t SjisToJis(char* out, const char* in, std::ptrdiff_t size, bool* replaced)
{
    return sjisToJis(out, in, size, 2, false, replaced);
}

std::ptrdiff_t SjisToJisKana(char* out, const char* in, std::ptrdiff_t size, bool* replaced)
{
    return sjisToJis(out, in, size, 2, true, replaced);
}

// forms: notes the designation each double-byte character was read under, and
// the single-byte designations (CellForms.h).
template <typename Sink>
void jisToSjisCore(const char* in, Sink& sink, CellForms* forms = nullptr)
{
    InState state = InState::Ascii;
    bool runStart = true;  // no double-byte character since the last designation
    const char* p = in;
    bool fits = true;
    while (*p && fits) {
        const auto b = static_cast<unsigned char>(*p);
        if (state == InState::Ascii && b != kEsc && b < 0x80) {
            fits = sink.put(*p++);
            continue;
        }
        unsigned code = b;
        if (b == kEsc) {
            const int taken = readDesignation(p, &state);
            runStart = true;
            if (taken > 0) {
                if (forms && (state == InState::Ascii || state == InState::Roman))
                    forms->noteRoman(state == InState::Roman);
                p += taken;
                continue;
            }
            if (taken < 0) {
                // Cut by the end of the text: one replacement, nothing after it.
                while (*p)
                    ++p;
            } else {
                // An ESC that starts no designation cannot be written back: the
                // bytes after it could then read as one.
                ++p;
            }
            code = 0;
        } else if (b == kShiftOut && state == InState::Roman) {
            state = InState::Kana;
            ++p;
            continue;
        } else if (b == kShiftIn && state == InState::Kana) {
            state = InState::Roman;
            ++p;
            continue;
        } else if (b >= 0x80) {
            // An 8-bit byte has no place in JIS. A Shift_JIS lead byte would join
            // the next byte into another character; a half-width katakana byte
            // stays that character but is written back under ESC ( I or folded.
            if (isSjisLead(b))
                code = 0;
            else if (isHalfwidthKanaByte(b))
                sink.markReplaced();
            ++p;
        } else if (!isJisByte(b) || state == InState::Ascii || state == InState::Roman) {
            ++p;
        } else if (state == InState::Kana) {
            // JIS X 0201 katakana occupy 0x21..0x5F only.
            code = b <= 0x5F ? b | 0x80u : 0;
            ++p;
        } else {
            const auto c = static_cast<unsigned char>(p[1]);
            if (!isJisByte(c)) {
                code = 0;
                ++p;
            } else {
                const unsigned jis = b * 256u + c;
                code = state == InState::Jis0212 ? Jis0212ToSjisCode(jis)
                    : JisToSjisCode(jis, state == InState::Plane2 ? 2 : 1);
                if (forms && code != 0) {
                    // A JIS X 0208 character that follows another under ESC $ ( O
                    // stayed there; one the designation was made for is noted.
                    if (!runStart && (state == InState::Plane1 || state == InState::Plane1New) && isJis0208(code))
                        forms->noteStayInPlane1();
                    else
                        forms->note(code, formOf(state));
                }
                runStart = false;
                p += 2;
            }
        }
        if (code == 0)
            sink.markReplaced();
        char bytes[2];
        fits = sink.put(bytes, PutSjisChar(bytes, code));
    }
}

std::ptrdiff_t JisToSjis(char* out, const char* in, std::ptrdiff_t size, bool* replaced)
{
    ConvertOutput<char> sink(out, size, replaced);
    jisToSjisCore(in, sink);
    return sink.finish();
}

std::string SjisToJisText(
    const std::string& sjis, bool keepKana, bool* replaced, bool jis0212, const CellForms* forms)
{
    // Worst case: a folded katakana byte after ASCII, a designation and two
    // bytes; then the closing ESC ( B.
    return convertBounded<char>(5 * sjis.size() + 3, replaced,
        [&](auto& sink) { sjisToJisCore(sjis.c_str(), 2, keepKana, sink, jis0212, forms); });
}

std::string JisToSjisText(const std::string& jis, bool* replaced, CellForms* forms)
{
    return convertBounded<char>(
        jis.size(), replaced, [&](auto& sink) { jisToSjisCore(jis.c_str(), sink, forms); });
}

}  // namespace encoding
