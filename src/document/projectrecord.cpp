#include "document/projectrecord.h"

namespace luve {

QString registerText(const QStringList &lines)
{
    return lines.join(QStringLiteral("\r\n"));
}

namespace {
bool gridHasData(const Grid &grid)
{
    for (int row = 1; row < grid.rowCount(); ++row) {
        if (!grid.isRowEmpty(row))
            return true;
    }
    return false;
}
} // namespace

bool enthaeltDaten(const ProjectRecord &r)
{
    for (const QString *text : {&r.fbnr, &r.instkenn, &r.abkenn, &r.laufnr, &r.drittmittel, &r.Name}) {
        if (!text->isEmpty())
            return true;
    }
    if (!r.rtftext.isEmpty())
        return true;
    if (!registerText(r.Register).isEmpty())
        return true;
    return gridHasData(r.wissenschaftler) || gridHasData(r.veroeffentlichungen);
}

void resetall(ProjectRecord &record)
{
    record = ProjectRecord{};
}

QString defaultFileName(const ProjectRecord &r)
{
    return QStringLiteral("Lu") + r.fbnr + r.instkenn + r.abkenn + r.laufnr + QStringLiteral(".txt");
}

bool discardLosesData(const ProjectRecord &current, const ProjectRecord &saved)
{
    return enthaeltDaten(current) && current != saved;
}

} // namespace luve
