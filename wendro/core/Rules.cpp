#include "Translator.h"

#include "BRegExp.h"

namespace wendro {

void ApplyRule(bregexp::MappedText& text, const std::string& rule) {
    // One wrapper for every rule: it keeps the compiled patterns between rules.
    static bregexp::TBRegExp regex;
    regex.Split("m/,/", rule, 2);
    const std::string pattern = regex.Strings(0);
    const std::string replacement = regex.Strings(1);  // throws when the rule has no comma
    regex.Subst("s/" + pattern + "/" + replacement + "/g", text);
}

}  // namespace wendro
