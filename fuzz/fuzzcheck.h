// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A broken promise ends the run like a crash, so libFuzzer keeps the input that broke it.

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace luve::fuzz {

[[noreturn]] inline void fail(const QString &what)
{
    std::fprintf(stderr, "property broken: %s\n", what.toUtf8().constData());
    std::abort();
}

inline void check(bool holds, const char *what)
{
    if (!holds)
        fail(QString::fromUtf8(what));
}

} // namespace luve::fuzz
