// SPDX-License-Identifier: GPL-3.0-or-later
// The standard error report names the file an error is about on a line of its own.
#include "ModalRecorder.h"
#include "platform/ErrorReport.h"

#include <QMessageBox>
#include <gtest/gtest.h>

namespace {

TEST(ErrorReport, ShowsTheFileOnALineOfItsOwnInEveryStyle)
{
    ErrorReport::setTitle(QStringLiteral("Velmora"));
    const VbError withPath = VbError::onPath(VbErr::DiskFull, QStringLiteral("C:\\sierra\\gpl\\driver.ini"));
    const VbError bare(VbErr::FileNotFound);
    struct Case { const char* what; VbError error; ReportStyle style; const char* text; const char* caption; };
    const Case cases[] = {
        {"handler", withPath, ReportStyle::HandlerError, "61\nDisk full\nC:\\sierra\\gpl\\driver.ini", "VelmoraError"},
        {"information", withPath, ReportStyle::Information, "61\nDisk full\nC:\\sierra\\gpl\\driver.ini", "Velmora"},
        {"critical", withPath, ReportStyle::Critical, "61 Disk full\nC:\\sierra\\gpl\\driver.ini", "Velmora"},
        {"no file", bare, ReportStyle::Information, "53\nFile not found", "Velmora"},
    };
    for (const Case& c : cases) {
        ModalRecorder messages;
        ErrorReport::show(c.error, c.style);
        ASSERT_EQ(messages.shown.size(), 1) << c.what;
        EXPECT_EQ(messages.shown[0].text, QString::fromLatin1(c.text)) << c.what;
        EXPECT_EQ(messages.shown[0].caption, QString::fromLatin1(c.caption)) << c.what;
    }
    ErrorReport::setTitle(QString());
}

} // namespace
