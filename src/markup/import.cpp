#include "markup/import.h"

#include "markup/importengine.h"

namespace luve {

Description html2rtf(QStringView markup)
{
    if (markup.isEmpty())
        return {};
    return markupimport::importMarkup<markupimport::Utf16Source>(markup.utf16(), markup.size(),
                                                                 markupimport::NoStop{});
}

} // namespace luve
