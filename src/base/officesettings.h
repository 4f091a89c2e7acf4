#pragma once

#include <QString>
#include <QStringList>

namespace luve {

// What the report office sets for its university in lumaverbund.conf. An empty value means the
// program's own default (see officeDefaults()), except where noted.
struct OfficeSettings
{
    // [Hochschule]
    QString universityName; // Name: the book's title page, the site's header; empty: none
    QString universityLink; // Link: the Projekt page's link
    // [Info]
    QStringList contacts; // Kontakte: the information dialog's lines
    // [Drittmittelgeber]
    QStringList fundingBodies; // Liste
    // [Bericht]
    QString reportTitle;    // Titel
    QString reportSubtitle; // Untertitel
    QString logoPath;       // Logo: a PNG or SVG file; empty: none
    QString imprintUrl;     // Impressum
    QString privacyUrl;     // Datenschutz
    QString accessibilityUrl; // Barrierefreiheit; empty: no link
    QString footer;         // Fusszeile: a line at the foot of the site's pages; empty: none
};

} // namespace luve
