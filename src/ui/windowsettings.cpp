// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windowsettings.h"

#include <QDebug>

namespace luve {

namespace {

OfficeSettings &current()
{
    static OfficeSettings settings = officeDefaults();
    return settings;
}

} // namespace

const OfficeSettings &windowSettings()
{
    return current();
}

void setWindowSettings(const OfficeSettings &settings)
{
    current() = settings;
}

void loadWindowSettings()
{
    const Result<LoadedOfficeSettings> loaded = loadOfficeSettings();
    if (!loaded)
        return; // only a file named on the command line can fail
    for (const QString &warning : loaded->warnings)
        qWarning().noquote() << QStringLiteral("Lumaverbund: Warnung:") << warning;
    setWindowSettings(loaded->settings);
}

} // namespace luve
