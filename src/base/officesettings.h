// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/result.h"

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
    QString reportTitle;      // Titel
    QString reportSubtitle;   // Untertitel
    QString logoPath;         // Logo: a PNG or SVG file; empty: none
    QString imprintUrl;       // Impressum
    QString privacyUrl;       // Datenschutz
    QString accessibilityUrl; // Barrierefreiheit; empty: no link
    QString footer;           // Fusszeile: a line at the foot of the site's pages; empty: none
};

// The program's own values: the Projekt page's link, the information dialog's contacts and the
// funding list as they have always been, the title "Forschungsbericht", the rest empty.
OfficeSettings officeDefaults();

// Every key the file may hold, "Gruppe/Schlüssel" as QSettings names them, in the order of the
// struct. One table in officesettings.cpp decides them; a key not in it is named and ignored.
QStringList officeSettingsKeys();

// The files read, least important first: those of the system (each folder of
// XDG_CONFIG_DIRS, default /etc/xdg, in reverse), then the user's (XDG_CONFIG_HOME, default
// ~/.config), each "Lumaverbund/lumaverbund.conf" there. Files that don't exist are skipped.
QStringList officeSettingsFiles();

// An INI file read through QSettings. Lists (Kontakte, Liste) are INI lists: items separated
// by commas, an item holding a comma or a semicolon in double quotes, a long list continued
// on the next line after a backslash. A text with a comma is read as written when quoted, and
// otherwise with ", " between its parts. An empty value stands for the program's own.
//
// Reads path over settings, key by key. An unknown key or a bad value (a link that is not
// http or https, a logo that is not a readable PNG or SVG file; a relative logo path counts
// from the file's folder) is named in warnings, with the file, and ignored. Fails only when
// the file can't be read at all.
Result<void> readOfficeSettingsFile(const QString &path, OfficeSettings &settings,
                                    QStringList &warnings);

struct LoadedOfficeSettings
{
    OfficeSettings settings;
    QStringList warnings; // German, each naming its file
};

// The defaults, then officeSettingsFiles(), then extraFile (the command line's --settings),
// each over the ones before. A system or user file that can't be read is a warning; fails
// when extraFile can't be read.
Result<LoadedOfficeSettings> loadOfficeSettings(const QString &extraFile = QString());

} // namespace luve
