#include "document/projectrecord.h"

namespace luve {

QString registerText(const QStringList &lines)
{
    return lines.join(QStringLiteral("\r\n"));
}

bool enthaeltDaten(const ProjectRecord &record)
{
    return enthaeltDaten(record, record.rtftext.isEmpty());
}

bool enthaeltDaten(const ProjectRecord &r, bool descriptionEmpty)
{
    for (const QString *text :
         {&r.fbnr, &r.instkenn, &r.abkenn, &r.laufnr, &r.drittmittel, &r.Name}) {
        if (!text->isEmpty())
            return true;
    }
    if (!descriptionEmpty)
        return true;
    if (!registerText(r.Register).isEmpty())
        return true;
    return r.wissenschaftler.hasData() || r.veroeffentlichungen.hasData();
}

void resetall(ProjectRecord &record)
{
    record = ProjectRecord{};
}

QString defaultFileName(const ProjectRecord &r)
{
    return QStringLiteral("Lu") + r.fbnr + r.instkenn + r.abkenn + r.laufnr +
           QStringLiteral(".txt");
}

} // namespace luve
