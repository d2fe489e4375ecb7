// The wildcard matcher of the folder listing's masks. Its semantics are its own and
// decide which files a user sees:
//   - name and mask are cut at their LAST dot into a base part and an extension part,
//     and each part is matched on its own (so "*.TXT" fits "A.B.TXT");
//   - inside a part only the text before the first "*" and after the last "*" is
//     checked ("A*X*Z" behaves as "A*Z");
//   - a mask without a dot has an empty extension part ("READ*" fits "README" but not
//     "README.TXT"); an empty base part on either side never matches (".bashrc");
//   - "*" and "*.*" alone fit every name that has a base part;
//   - case is ignored; "?" stands for one character of the UTF-8 name (not one byte).
//
//   TWildMatch::Match("readme.txt", "*.TXT")   // true
//   TWildMatch::Match("x.tar.gz", "*.tar")     // false
#pragma once

#include <string_view>

namespace dorvane {

class TWildMatch {
public:
    static bool Match(std::string_view name, std::string_view mask);
};

}  // namespace dorvane
