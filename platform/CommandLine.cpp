/*
 * Splits command text into arguments, quotes and joins arguments back into text, and fills in
 * templates. Splitting is the base: JoinCommandLine relies on QuoteArgument to write only what
 * SplitCommandLine reads back unchanged, and ExpandCommandTemplate splits before it substitutes.
 * No state is kept between calls.
 */
#include "CommandLine.h"

#include <stdexcept>

namespace platform {

namespace {

// The cast keeps bytes from 0x80 up, such as those of UTF-8 names, from turning negative where
// char is signed and so counting as separators.
bool IsSeparator(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view line) {
    std::vector<std::string> args;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsSeparator(line[i])) ++i;
        if (i >= line.size()) break;
        std::string arg;
        bool quoted = false;
        for (; i < line.size() && (quoted || !IsSeparator(line[i])); ++i) {
            if (line[i] == '"')
                quoted = !quoted;
            else
                arg += line[i];
        }
        // Pushed even when empty, which is how "" survives; an unclosed quote runs to the end of
        // the line.
        args.push_back(std::move(arg));
    }
    return args;
}

std::string QuoteArgument(std::string_view arg) {
    if (arg.find('"') != std::string_view::npos)
        throw std::invalid_argument("a double quote cannot be passed in an argument: " + std::string(arg));
    bool needs = arg.empty();
    for (char c : arg) needs = needs || IsSeparator(c);
    return needs ? "\"" + std::string(arg) + "\"" : std::string(arg);
}

std::string JoinCommandLine(const std::vector<std::string>& args) {
    std::string line;
    for (const auto& a : args) {
        // An empty first argument still gets a space after it, because QuoteArgument gives a pair
        // of quotes for it, never an empty string.
        if (!line.empty()) line += ' ';
        line += QuoteArgument(a);
    }
    return line;
}

std::vector<std::string> ExpandCommandTemplate(std::string_view templ,
                                               const std::vector<Placeholder>& placeholders) {
    std::vector<std::string> out;
    for (const std::string& arg : SplitCommandLine(templ)) {
        const Placeholder* whole = nullptr;
        for (const auto& p : placeholders)
            if (!p.key.empty() && arg == p.key) whole = &p;
        if (whole && whole->isList && whole->items) {
            out.insert(out.end(), whole->items->begin(), whole->items->end());
            continue;
        }
        if (whole && whole->isList) {
            for (auto& part : SplitCommandLine(whole->value)) out.push_back(std::move(part));
            continue;
        }
        if (whole && whole->value.empty()) continue;

        std::string expanded;
        for (size_t i = 0; i < arg.size();) {
            const Placeholder* hit = nullptr;
            for (const auto& p : placeholders) {
                if (!p.key.empty() && arg.compare(i, p.key.size(), p.key) == 0) {
                    hit = &p;
                    break;
                }
            }
            if (hit) {
                expanded += hit->value;
                // Steps over the key, not the value: with %f = "a b", the argument in=%f matches
                // at 3, ends at 5 and gives the one argument "in=a b".
                i += hit->key.size();
            } else {
                expanded += arg[i++];
            }
        }
        out.push_back(std::move(expanded));
    }
    return out;
}

}  // namespace platform
