// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/printer.h"

#include "document/caption.h"
#include "print/report.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>

namespace luve {

// Prints a finished report on the default printer and turns each failure into a German sentence
// for the user. The printer is set up and checked first, then paintReport lays out and paints the
// pages, and last the printer's own state is asked.
Result<void> printReport(const QTextDocument &report)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        return Error{
            QStringLiteral("Es ist kein Standarddrucker eingerichtet. Bitte richten Sie in den "
                           "Druckereinstellungen "
                           "des Systems einen Standarddrucker ein und drucken Sie dann erneut.")};
    }
    const QString name = info.printerName();

    // HighResolution is just the starting mode; the resolution set next replaces it. That must
    // come before paintReport, which takes the page size from the device in its dots.
    QPrinter printer(info, QPrinter::HighResolution);
    // The same layout as the PDF, and room for as many pages (see kLayoutResolution).
    printer.setResolution(kLayoutResolution);
    printer.setDocName(kTitle);
    printer.setCreator(kTitle);
    if (!printer.isValid()) {
        return Error{
            QStringLiteral("Der Standarddrucker „%1“ ist nicht erreichbar. Der Bericht wurde "
                           "nicht gedruckt.")
                .arg(name)};
    }
    // paintReport works on a copy and lays it out before it begins painting, so a report that is
    // too long starts no print job.
    const Result<void> painted = paintReport(report, printer);
    if (!painted) {
        return Error{
            QStringLiteral("Der Druckauftrag für den Drucker „%1“ konnte nicht ausgeführt "
                           "werden. Der Bericht wurde nicht oder nicht vollständig gedruckt. %2")
                .arg(name, painted.error())};
    }
    // Painting has ended by now, and a job can still have failed or been cancelled without
    // paintReport noticing.
    switch (printer.printerState()) {
    case QPrinter::Error:
        return Error{
            QStringLiteral("Der Drucker „%1“ meldet einen Fehler. Der Bericht wurde nicht oder "
                           "nicht vollständig gedruckt.")
                .arg(name)};
    case QPrinter::Aborted:
        return Error{
            QStringLiteral("Der Druckauftrag für den Drucker „%1“ wurde abgebrochen.").arg(name)};
    case QPrinter::Idle:
    case QPrinter::Active:
        break;
    }
    return {};
}

} // namespace luve
