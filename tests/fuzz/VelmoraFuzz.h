// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Velmora's targets: Qt started, and every dialog the code under test shows
// (an error report, say) answered at once, as no person is there.
#include "FuzzSupport.h"
#include "widgets/Modal.h"

#include <QDialog>

namespace fuzz {
inline void startVelmora(int* argc, char*** argv)
{
    startQt(argc, argv);
    static Modal::ScopedResponder answer([](QDialog&) { return int(QDialog::Accepted); });
}
}
