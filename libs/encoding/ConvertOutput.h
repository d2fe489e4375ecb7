// The output side shared by every text converter: (output or null, size).
//
// A null output only counts. With an output, each character's units are
// added as a whole; when the text and its terminator would no longer fit in
// `size` units the converter stops and returns -1. Nothing is ever written at
// or after index size: on -1 the text converted so far is terminated when
// there is room, so the output is still a string.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

namespace encoding {

template <typename Unit>
class ConvertOutput {
public:
    using UnitType = Unit;

    ConvertOutput(Unit* out, std::ptrdiff_t size, bool* replaced)
        : m_out(out), m_size(size), m_replaced(replaced)
    {
        if (m_replaced)
            *m_replaced = false;
    }

    // Adds one character of n units; false when it does not fit.
    bool put(const Unit* units, int n)
    {
        if (m_out) {
            if (m_count + n >= m_size) {
                m_full = true;
                return false;
            }
            Unit* dest = m_out + m_count;
            for (int i = 0; i < n; ++i)
                dest[i] = units[i];
        }
        m_count += n;
        return true;
    }

    bool put(Unit unit)
    {
        if (m_out) {
            if (m_count + 1 >= m_size) {
                m_full = true;
                return false;
            }
            m_out[m_count] = unit;
        }
        ++m_count;
        return true;
    }

    // A character the target could not hold was replaced.
    void markReplaced()
    {
        if (m_replaced)
            *m_replaced = true;
    }

    std::ptrdiff_t finish()
    {
        if (!m_out)
            return m_count;
        if (m_count < m_size)
            m_out[m_count] = Unit(0);
        return m_full || m_count >= m_size ? -1 : m_count;
    }

private:
    Unit* m_out;
    std::ptrdiff_t m_size;
    bool* m_replaced;
    std::ptrdiff_t m_count = 0;
    bool m_full = false;
};

// The output side of the one-pass forms: the caller sized the buffer for the
// worst case, so nothing is checked per character and put() always succeeds.
template <typename Unit>
class BoundedOutput {
public:
    using UnitType = Unit;

    explicit BoundedOutput(Unit* out) : m_out(out), m_end(out) {}

    bool put(const Unit* units, int n)
    {
        for (int i = 0; i < n; ++i)
            m_end[i] = units[i];
        m_end += n;
        return true;
    }

    bool put(Unit unit)
    {
        *m_end++ = unit;
        return true;
    }

    // n ASCII bytes, each one unit.
    void putAscii(const char* bytes, std::size_t n)
    {
        if constexpr (sizeof(Unit) == 1) {
            std::memcpy(m_end, bytes, n);
        } else {
            for (std::size_t i = 0; i < n; ++i)
                m_end[i] = static_cast<Unit>(bytes[i]);
        }
        m_end += n;
    }

    void markReplaced() { m_replaced = true; }
    bool replaced() const { return m_replaced; }
    std::ptrdiff_t count() const { return m_end - m_out; }

private:
    Unit* m_out;
    Unit* m_end;
    bool m_replaced = false;
};

// The first pass of convertMeasured: only counts, so that the result can be
// allocated at its exact size and written in place.
template <typename Unit>
class CountingOutput {
public:
    using UnitType = Unit;

    bool put(const Unit*, int n)
    {
        m_count += n;
        return true;
    }

    bool put(Unit)
    {
        ++m_count;
        return true;
    }

    void putAscii(const char*, std::size_t n) { m_count += static_cast<std::ptrdiff_t>(n); }
    void markReplaced() {}
    std::ptrdiff_t count() const { return m_count; }

private:
    std::ptrdiff_t m_count = 0;
};

// Runs a converter core twice: once to count, then into the result string
// itself. Cheaper than a worst-case buffer and a copy where the output is
// large, as fresh pages and the copy cost more than the second pass.
template <typename Unit, typename Core>
std::basic_string<Unit> convertMeasured(bool* replaced, Core&& core)
{
    CountingOutput<Unit> measure;
    core(measure);
    std::basic_string<Unit> text(static_cast<std::size_t>(measure.count()), Unit(0));
    BoundedOutput<Unit> sink(text.data());
    core(sink);
    if (replaced)
        *replaced = sink.replaced();
    return text;
}

// Runs a converter core once into a string of `bound` units (its worst case
// for the input), then cuts the string to the text.
template <typename Unit, typename Core>
std::basic_string<Unit> convertBounded(std::size_t bound, bool* replaced, Core&& core)
{
    // Left uninitialised: only the part the converter writes is ever touched.
    const auto buffer = std::make_unique_for_overwrite<Unit[]>(bound + 1);
    BoundedOutput<Unit> sink(buffer.get());
    core(sink);
    if (replaced)
        *replaced = sink.replaced();
    return std::basic_string<Unit>(buffer.get(), static_cast<std::size_t>(sink.count()));
}

// Runs a converter core once into the result string made `bound` units long (its
// worst case), then cuts it: no counting pass and no copy, for an output about as
// long as the input (Shift_JIS to UTF-16: a byte gives at most one unit).
template <typename Unit, typename Core>
std::basic_string<Unit> convertInPlace(std::size_t bound, bool* replaced, Core&& core)
{
    std::basic_string<Unit> text(bound, Unit(0));
    BoundedOutput<Unit> sink(text.data());
    core(sink);
    if (replaced)
        *replaced = sink.replaced();
    text.resize(static_cast<std::size_t>(sink.count()));
    return text;
}

}  // namespace encoding
