#include "SjisSource.h"

#include "BasicConverter.h"
#include "SjisLossless.h"
#include "SourceToSjis.h"

namespace brakel {

std::string SourceAsSjis(std::string_view text, const std::string& name, int firstLine) {
    encoding::SourceSjis source = encoding::SourceToSjis(text);
    if (source.line != 0)
        throw BasicConvertError(name + ", line " + std::to_string(firstLine - 1 + source.line) + ": " + source.problem);
    return std::move(source.sjis);
}

std::string SjisForMessage(std::string_view sjis) { return encoding::SjisToUtf8Lossless(sjis); }

}  // namespace brakel
