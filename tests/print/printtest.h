// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the window's print tests share: an entry worth printing and the window's commands.

#include "document/projectrecord.h"
#include "ui/luve.h"

#include <QAction>
#include <QGuiApplication>
#include <QTextEdit>

namespace luvetest {

inline luve::CharAttrs symbolFace(bool bold = false)
{
    luve::CharAttrs attrs;
    attrs.bold = bold;
    attrs.face = luve::kSymbolFace;
    return attrs;
}

// An entry with every section filled; token goes into the project's name.
inline luve::ProjectRecord sampleRecord(const QString &token)
{
    luve::ProjectRecord record;
    record.fbnr = QStringLiteral("07");
    record.instkenn = QStringLiteral("PH");
    record.abkenn = QStringLiteral("QO");
    record.laufnr = QStringLiteral("42");
    record.drittmittel = QStringLiteral("Deutsche Forschungsgemeinschaft");
    record.Name = token;
    luve::CharAttrs bold;
    bold.bold = true;
    record.rtftext.append(u"Die ", {});
    record.rtftext.append(u"Wirkung", bold);
    record.rtftext.append(u" von ", {});
    record.rtftext.append(u"a", symbolFace());
    record.rtftext.append(u"-Strahlen.\r", {});
    record.Register = {QStringLiteral("Kristalloptik"), QString(), QStringLiteral("Wellenleiter")};
    record.wissenschaftler.setCell(0, 1, QStringLiteral("Prof. Dr."));
    record.wissenschaftler.setCell(1, 1, QStringLiteral("Erika"));
    record.wissenschaftler.setCell(2, 1, QStringLiteral("Mustermann"));
    record.veroeffentlichungen.setCell(0, 1, QStringLiteral("Mustermann, E."));
    record.veroeffentlichungen.setCell(1, 1, QStringLiteral("Licht im Kristall, Berlin, 2004"));
    return record;
}

// Runs a menu command the way the user does: through its menu item.
inline bool trigger(luve::TForm1 &window, const char *actionName)
{
    QAction *action = window.findChild<QAction *>(QLatin1StringView(actionName));
    if (!action)
        return false;
    action->trigger();
    return true;
}

// What the description shows, sizes and all.
inline QString descriptionHtml(luve::TForm1 &window)
{
    const auto *edit = window.findChild<QTextEdit *>(QStringLiteral("rtftext"));
    return edit ? edit->toHtml() : QString();
}

} // namespace luvetest
