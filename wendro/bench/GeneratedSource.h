// A ".g" source of any length for the translator's benchmark and its large-source test:
// one block of every construct the rewrites handle (nested blocks, else, comments,
// dim, const, type, sub, double-byte text), repeated with numbered names. The block has
// 16 lines: a multiple of 16 keeps the last block whole.
#pragma once

#include <string>
#include <vector>

namespace wendro {

inline std::vector<std::string> GeneratedSourceLines(int lineCount) {
    static const char* const block[] = {
        "/* unit @ */",
        "const MAX@=10,MIN@=0;",
        "dim pos@[10],vel@[10];",
        "type pt@{x#,y#,name$}",
        "sub mover@(a){",
        "  if(a==1){b=2;}else{b=3;}",
        "  for(i=1 to 10){s=s+i;/* sum */}",
        "  while(a<10){a=a+1;}",
        "  switch(k){case 1:a=1;}",
        "  do{a=a+1;if(a>5){exit;}}",
        "  exitfunction b;",
        "}",
        "sub name@$(a){exitfunction \"\x83\x7D\x83\x7B\"+a$;}",
        "if(x@&&y||z!=2){print \"\x93\xFA\x96\x7B\";}",
        "a@=a@+1;",
        "print a@;",
    };
    constexpr int blockSize = sizeof block / sizeof block[0];
    static_assert(blockSize == 16);
    std::vector<std::string> lines;
    lines.reserve(size_t(lineCount));
    for (int n = 0; int(lines.size()) < lineCount; ++n) {
        for (int i = 0; i < blockSize && int(lines.size()) < lineCount; ++i) {
            std::string line = block[i];
            for (size_t at = line.find('@'); at != std::string::npos; at = line.find('@'))
                line.replace(at, 1, std::to_string(n));
            lines.push_back(line);
        }
    }
    return lines;
}

}  // namespace wendro
