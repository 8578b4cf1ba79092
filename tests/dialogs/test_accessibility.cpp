// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogs as a screen reader and a keyboard user find them: each window
// named by its caption or first sentence with its message as description,
// its picture buttons push buttons named by their meaning, every control
// named, and Tab through the controls in reading order.
#include "AccessibilityWalk.h"
#include "DialogTestSupport.h"
#include "addons/AddOnProgress.h"
#include "carfolder/frmCarFolderProgress.h"
#include "finder/frmDownload.h"
#include "dialogs/DialogParts.h"
#include "dialogs/frmFile.h"
#include "dialogs/frmMsgBox.h"
#include "dialogs/frmTeamFolder.h"
#include "dialogs/frmURL.h"
#include "dialogs/frmYesNo.h"
#include "widgets/Accessibility.h"
#include "widgets/Modal.h"
#include "platform/ErrorReport.h"
#include "widgets/DirListBox.h"
#include "widgets/DriveListBox.h"
#include "widgets/FileListBox.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace {

struct DialogCase
{
    const char* what;
    std::function<std::unique_ptr<VelmoraDialog>()> make;
    const char* name;
    const char* description;                              // nullptr: not checked
    std::function<std::vector<QWidget*>(VelmoraDialog&)> order; // the order Tab visits
    std::vector<const char*> buttons;                      // the picture buttons' names, in that order
};

std::vector<DialogCase> cases(TempDrives& drives)
{
    drives.makeFile(QStringLiteral("c/Sierra/GPL/driver.ini"));
    return {
        {"message",
         [] {
             auto box = std::make_unique<frmMsgBox>();
             box->setMessage(QStringLiteral("The new car has been added. It is in C:\\sierra\\gpl\\cars."));
             return box;
         },
         "The new car has been added.", "The new car has been added. It is in C:\\sierra\\gpl\\cars.",
         [](VelmoraDialog& d) { return std::vector<QWidget*>{static_cast<frmMsgBox&>(d).img[0]}; }, {"OK"}},
        {"question",
         [] {
             auto question = std::make_unique<frmYesNo>();
             question->setMessage(QStringLiteral("Delete the folder C:\\cars? It is not backed up."));
             return question;
         },
         "Delete the folder C:\\cars?", "Delete the folder C:\\cars? It is not backed up.",
         [](VelmoraDialog& d) {
             auto& q = static_cast<frmYesNo&>(d);
             return std::vector<QWidget*>{q.img[0], q.img[1]};
         },
         {"Yes", "No"}},
        {"file chooser",
         [] {
             auto chooser = std::make_unique<frmFile>();
             chooser->setPath(QStringLiteral("c:\\sierra\\gpl"));
             chooser->setPattern(QStringLiteral("driver.ini"));
             chooser->setTopCaption(QStringLiteral(" Please select the driver.ini file..."));
             return chooser;
         },
         "Please select the driver.ini file...", nullptr,
         [](VelmoraDialog& d) {
             auto& c = static_cast<frmFile&>(d);
             return std::vector<QWidget*>{c.drv, c.dir, c.fle, c.img[0], c.img[1]};
         },
         {"OK", "Cancel"}},
        {"address editor", [] { return std::make_unique<frmURL>(); }, "Zarvo Internet Address (url)", nullptr,
         [](VelmoraDialog& d) {
             auto& u = static_cast<frmURL&>(d);
             return std::vector<QWidget*>{u.txt[0], u.img[0], u.img[1]};
         },
         {"OK", "Cancel"}},
        {"team chooser", [] { return std::make_unique<frmTeamFolder>(); },
         "Please select the team that these files are to be added to:",
         "Please select the team that these files are to be added to:",
         [](VelmoraDialog& d) {
             auto& t = static_cast<frmTeamFolder&>(d);
             return std::vector<QWidget*>{t.cbo[0], t.img[0]};
         },
         {"OK"}},
    };
}

QString accessibleText(QWidget* w, QAccessible::Text t)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(t) : QStringLiteral("(no interface)");
}

TEST(DialogAccessibility, WindowsAndControlsAreNamedAndTabFollowsReadingOrder)
{
    TempDrives drives;
    for (const DialogCase& c : cases(drives)) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<VelmoraDialog> dialog = c.make();
        dialog->Load();
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));

        EXPECT_EQ(accessibleText(dialog.get(), QAccessible::Name), QString::fromLatin1(c.name));
        if (c.description) {
            EXPECT_EQ(accessibleText(dialog.get(), QAccessible::Description), QString::fromLatin1(c.description));
        }
        const QStringList faults = AccessibilityFaults(dialog.get());
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();

        const std::vector<QWidget*> order = c.order(*dialog);
        QStringList buttons;
        for (QWidget* w : order) {
            if (qobject_cast<PictureButton*>(w)) {
                buttons << accessibleText(w, QAccessible::Name);
                EXPECT_EQ(QAccessible::queryAccessibleInterface(w)->role(), QAccessible::Button);
            }
        }
        QStringList expectedButtons;
        for (const char* b : c.buttons)
            expectedButtons << QString::fromLatin1(b);
        EXPECT_EQ(buttons, expectedButtons);

        // Tab from the first control visits them all in order and comes round again.
        order.front()->setFocus(Qt::TabFocusReason);
        std::vector<QWidget*> visited{QApplication::focusWidget()};
        for (size_t i = 1; i <= order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited.push_back(QApplication::focusWidget());
        }
        std::vector<QWidget*> expected = order;
        expected.push_back(order.front());
        EXPECT_EQ(visited, expected);
        dialog->hide();
    }
}

// The progress windows (a car folder's copy, an add-on's installation, a
// download) are named by what they are doing, say it as their description,
// and their red button is a push button named by its meaning.
TEST(DialogAccessibility, ProgressWindowsAreNamedByTheirWork)
{
    QWidget main;
    main.resize(600, 400);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));

    frmCarFolderProgress copying;
    copying.Load();
    copying.setCaption(QStringLiteral("Copying the new car folder into the GPL folder"));
    copying.ShowCounts(6045, qint64(574) << 20, 1000);
    copying.OfferStop([] {});

    // A download's window goes by itself when the download ends.
    auto* download = new frmDownload(QStringLiteral("lotus49_complete.zip"), QStringLiteral("C:\\packages"));
    download->Load();
    download->ShowProgress(qint64(3) << 20, qint64(7) << 20);

    // An installation past its file limit brings up its progress window.
    const AddOnWork installing(&main, QStringLiteral("Installing Wheel Pack"));
    WorkProgress::advance(1240, qint64(1240) * 4096);
    frmCarFolderProgress* addOn = AddOnWork::Window();
    ASSERT_NE(addOn, nullptr);

    const struct
    {
        const char* what;
        VelmoraDialog* window;
        const char* name;
        const char* description; // how it starts
        ImageBox* red;
        const char* redName;
    } cases[] = {
        {"car folder", &copying, "Copying the new car folder into the GPL folder",
         "Copying the new car folder into the GPL folder", copying.img[0], "Stop"},
        {"add-on", addOn, "Installing Wheel Pack", "Installing Wheel Pack", nullptr, nullptr},
        {"download", download, "lotus49_complete.zip", nullptr, download->img[0], "Cancel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.window->isVisible())
            c.window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(c.window));
        const QStringList faults = AccessibilityFaults(c.window);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(accessibleText(c.window, QAccessible::Name).contains(QString::fromLatin1(c.name)))
            << accessibleText(c.window, QAccessible::Name).toStdString();
        if (c.description) {
            EXPECT_TRUE(accessibleText(c.window, QAccessible::Description).startsWith(QString::fromLatin1(c.description)))
                << accessibleText(c.window, QAccessible::Description).toStdString();
        }
        if (c.red) {
            EXPECT_EQ(accessibleText(c.red, QAccessible::Name), QString::fromLatin1(c.redName));
            EXPECT_EQ(QAccessible::queryAccessibleInterface(c.red)->role(), QAccessible::Button);
        }
    }
    download->Finish();
    copying.hide();
}

// The standard error report: named by its caption, the report as its
// description, the OK button a named push button.
TEST(DialogAccessibility, TheErrorReportIsNamedAndCarriesItsText)
{
    bool shown = false;
    Modal::ScopedResponder read([&](QDialog& dialog) {
        shown = true;
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        EXPECT_NE(box, nullptr);
        if (!box)
            return 0;
        box->show();
        EXPECT_EQ(accessibleText(box, QAccessible::Name), QStringLiteral("VelmoraError"));
        EXPECT_EQ(accessibleText(box, QAccessible::Description), QStringLiteral("53\nFile not found"));
        const QStringList faults = AccessibilityFaults(box);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        EXPECT_EQ(accessibleText(ok, QAccessible::Name), QStringLiteral("OK"));
        EXPECT_EQ(QAccessible::queryAccessibleInterface(ok)->role(), QAccessible::Button);
        box->hide();
        return int(QMessageBox::Ok);
    });
    MsgBox(QStringLiteral("53\nFile not found"), MsgIcon::None, QStringLiteral("VelmoraError"));
    EXPECT_TRUE(shown);
}

TEST(DialogAccessibility, AScreenReaderPressesAPictureButton)
{
    for (int index : {0, 1}) {
        frmYesNo question;
        question.setMessage(QStringLiteral("Exit?"));
        question.Load();
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(question.img[index]);
        ASSERT_NE(button->actionInterface(), nullptr);
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(question.Yes(), index == 0);
        EXPECT_EQ(question.result(), index == 0 ? QDialog::Accepted : QDialog::Rejected);
    }
}

TEST(DialogAccessibility, FirstSentenceEndsAtAStopThatEndsAWordOrAtTheLineEnd)
{
    const struct
    {
        const char* text;
        const char* first;
    } cases[] = {
        {"  Done.  Next one.", "Done."},
        {"Delete C:\\x.dat? It goes.", "Delete C:\\x.dat?"},
        {"Line one\nline two.", "Line one"},
        {"No stop at all", "No stop at all"},
        {"Version 1.2.0.1 found!", "Version 1.2.0.1 found!"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FirstSentence(QString::fromLatin1(c.text)), QString::fromLatin1(c.first)) << c.text;
}

} // namespace
