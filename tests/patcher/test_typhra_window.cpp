// SPDX-License-Identifier: GPL-3.0-or-later
// The window: its look, its start messages and its two buttons, with the
// message boxes answered by a recorder.
#include "MessageBox.h"
#include "SyntheticGpl.h"
#include "Twips.h"
#include "Typhra.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using synthetic::field;

namespace {

class MessageRecorder {
public:
    MessageRecorder()
    {
        m_previous = setMessageHandler([this](QWidget*, const MessageRecord& m) { messages.push_back(m); });
    }
    ~MessageRecorder() { setMessageHandler(m_previous); }

    std::vector<MessageRecord> messages;

private:
    MessageHandler m_previous;
};

void expectMessage(const MessageRecord& m, QMessageBox::Icon icon, const QString& text, const QString& title)
{
    EXPECT_EQ(m.icon, icon);
    EXPECT_EQ(m.text, text);
    EXPECT_EQ(m.title, title);
}

class TyphraWindowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    void writeGpl(GplRelease release)
    {
        content = synthetic::gplContent(release);
        path = synthetic::writeFile(dir.path(), content);
    }

    std::unique_ptr<Typhra> load()
    {
        auto window = std::make_unique<Typhra>(dir.path());
        window->Form_Load();
        window->show();
        return window;
    }

    QByteArray fieldAt(GplRelease release, Field f) const
    {
        return synthetic::readFile(path).mid(positionsOf(release)[f] - 1, kFieldLength);
    }

    MessageRecorder recorder;
    QTemporaryDir dir;
    QByteArray content;
    QString path;
};

} // namespace

TEST_F(TyphraWindowTest, LooksAsDescribed)
{
    auto window = load();
    EXPECT_EQ(window->windowTitle(), "Typhra");
    EXPECT_EQ(twips(window->width()), 6420);
    EXPECT_EQ(twips(window->height()), 5850);
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(0x808080));
    EXPECT_EQ(window->GPL->pos(), QPoint(pixels(120), pixels(120)));

    const struct { const char* name; QString caption; } captions[] = {
        {"Frame2", "Vues Communes"},
        {"Frame1", "Vue F10"},
        {"ChatLabel", "Chat Message"},
        {"FpsLabel", "Fps"},
        {"OilPressLabel", "Pression Huile"},
        {"OilTempLabel", "Temp Huile"},
        {"FuelLabel", "Essence"},
        {"RpmLabel", QString::fromUtf8("Régime Moteur")},
        {"GearLabel", "Rapport de Boite"},
        {"SpeedLabel", "Vitesse"},
        {"Valeursdefaut", QString::fromUtf8("Valeurs GPL par Défaut")},
        {"Appliquer", "Appliquer les Valeurs"},
        {"Label3", "Typhra V2.0"},
    };
    for (const auto& c : captions) {
        QWidget* w = window->findChild<QWidget*>(c.name);
        ASSERT_NE(w, nullptr) << c.name;
        QString shown;
        if (auto* label = qobject_cast<QLabel*>(w))
            shown = label->text();
        else if (auto* button = qobject_cast<QPushButton*>(w))
            shown = button->text();
        else if (auto* frame = qobject_cast<QGroupBox*>(w))
            shown = frame->title();
        EXPECT_EQ(shown, c.caption) << c.name;
        EXPECT_TRUE(window->rect().contains(QRect(w->mapTo(window.get(), QPoint()), w->size()))) << c.name;
    }

    // The six F10 read-outs stand in columns, left to right.
    const char* columns[] = {"OilPress2", "OilTemp2", "Fuel2", "Rpm2", "Gear2", "Speed2"};
    int previousX = -1;
    for (const char* name : columns) {
        auto* box = window->findChild<QComboBox*>(name);
        ASSERT_NE(box, nullptr) << name;
        EXPECT_EQ(box->parentWidget(), window->Frame1) << name;
        EXPECT_GT(box->x(), previousX) << name;
        previousX = box->x();
    }
    EXPECT_EQ(window->Chat2->parentWidget(), window->Frame2);
    EXPECT_LT(window->Chat2->x(), window->Fps2->x());
}

TEST_F(TyphraWindowTest, SizeBoxesAreEditableWithTheSizeList)
{
    auto window = load();
    const QStringList sizes{"8", "9", "10", "12", "16", "20", "24"};
    for (int f = 0; f < kFieldCount; ++f) {
        QComboBox* box = window->sizeBox(Field(f));
        EXPECT_TRUE(box->isEditable());
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        EXPECT_EQ(items, sizes);
        // No executable: nothing shown.
        EXPECT_EQ(box->currentText(), "");
    }

    // Typing gives exactly the typed text, and the list stays as it was.
    window->Chat2->setFocus();
    window->Chat2->lineEdit()->selectAll();
    QTest::keyClicks(window->Chat2->lineEdit(), "1");
    QTest::keyClick(window->Chat2->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(window->Chat2->currentText(), "1");
    EXPECT_EQ(window->Chat2->count(), sizes.size());
}

TEST_F(TyphraWindowTest, StartReportsTheReleaseAndShowsItsSizes)
{
    const struct {
        GplRelease release;
        QString text;
        QString gpl;
    } cases[] = {
        {GplRelease::V1201, QString::fromUtf8("Version GPL 1.2.0.1 détectée"), "GPL 1.2.0.1"},
        {GplRelease::V1202, QString::fromUtf8("Version GPL 1.2.0.2 détectée "), "GPL 1.2.0.2"},
    };
    for (const auto& c : cases) {
        recorder.messages.clear();
        writeGpl(c.release);
        auto window = load();
        ASSERT_EQ(recorder.messages.size(), 1u);
        expectMessage(recorder.messages[0], QMessageBox::NoIcon, c.text, "Message");
        EXPECT_EQ(window->GPL->text(), c.gpl);
        EXPECT_EQ(window->Chat2->currentText(), "10");
        EXPECT_EQ(window->Fps2->currentText(), "12");
        EXPECT_EQ(window->Fuel2->currentText(), "16");
        EXPECT_EQ(window->Gear2->currentText(), "20");
        EXPECT_EQ(window->Rpm2->currentText(), "24");
        EXPECT_EQ(window->Speed2->currentText(), "8");
        EXPECT_EQ(window->OilPress2->currentText(), "9");
        EXPECT_EQ(window->OilTemp2->currentText(), "11");
    }
}

TEST_F(TyphraWindowTest, MissingOrForeignExecutableIsReportedAtStartAndOnApply)
{
    const QString notInstalled = "Vous devez installer le programme dans la directory GPL";
    const QString unsupported = QString::fromUtf8("Vous n'avez pas de version GPL supportée, désolé");
    for (bool present : {false, true}) {
        recorder.messages.clear();
        if (present) {
            writeGpl(GplRelease::Unsupported);
        }
        auto window = load();
        const QString expected = present ? unsupported : notInstalled;
        ASSERT_EQ(recorder.messages.size(), 1u);
        expectMessage(recorder.messages[0], QMessageBox::Warning, expected, "Erreur");
        EXPECT_EQ(window->GPL->text(), "");

        QTest::mouseClick(window->Valeursdefaut, Qt::LeftButton);
        QTest::mouseClick(window->Appliquer, Qt::LeftButton);
        ASSERT_EQ(recorder.messages.size(), 2u);
        expectMessage(recorder.messages[1], QMessageBox::Warning, expected, "Erreur");
        if (present) {
            EXPECT_TRUE(synthetic::readFile(path) == content);
        }
    }
}

TEST_F(TyphraWindowTest, DefaultsThenApplyWriteTheGameDefaults)
{
    writeGpl(GplRelease::V1202);
    auto window = load();
    QTest::mouseClick(window->Valeursdefaut, Qt::LeftButton);
    EXPECT_EQ(window->Chat2->currentText(), "10");
    for (Field f : {Fps, Fuel, Gear, Rpm, Speed, OilPress, OilTemp})
        EXPECT_EQ(window->sizeBox(f)->currentText(), "9") << int(f);
    // Defaults only fill the boxes.
    EXPECT_TRUE(synthetic::readFile(path) == content);

    QTest::mouseClick(window->Appliquer, Qt::LeftButton);
    ASSERT_EQ(recorder.messages.size(), 2u);
    expectMessage(recorder.messages[1], QMessageBox::NoIcon,
                  QString::fromUtf8("Les modifications ont étés prises en compte "), "Message");
    EXPECT_EQ(fieldAt(GplRelease::V1202, Chat), field("optx10b"));
    for (Field f : {Fps, Fuel, Gear, Rpm, Speed, OilPress, OilTemp})
        EXPECT_EQ(fieldAt(GplRelease::V1202, f), field("optx9b\0")) << int(f);
}

TEST_F(TyphraWindowTest, OneEmptyBoxBlocksTheWholeWrite)
{
    writeGpl(GplRelease::V1201);
    auto window = load();
    QTest::mouseClick(window->Valeursdefaut, Qt::LeftButton);
    window->Gear2->clearEditText();
    QTest::mouseClick(window->Appliquer, Qt::LeftButton);
    ASSERT_EQ(recorder.messages.size(), 2u);
    expectMessage(recorder.messages[1], QMessageBox::Warning,
                  QString::fromUtf8("Vous n'avez pas sélectionner les sizes de font"), "Erreur");
    EXPECT_TRUE(synthetic::readFile(path) == content);
}

TEST_F(TyphraWindowTest, TypedSizeIsWrittenAndTooLongOneRefused)
{
    writeGpl(GplRelease::V1202);
    auto window = load();
    window->Fps2->setEditText("120");
    QTest::mouseClick(window->Appliquer, Qt::LeftButton);
    ASSERT_EQ(recorder.messages.size(), 2u);
    EXPECT_EQ(recorder.messages[1].icon, QMessageBox::Warning);
    EXPECT_EQ(recorder.messages[1].title, "Erreur");
    EXPECT_TRUE(recorder.messages[1].text.contains(QString::fromUtf8("« 120 »")));
    EXPECT_TRUE(recorder.messages[1].text.contains(QString::fromUtf8("« Fps »")));
    EXPECT_TRUE(synthetic::readFile(path) == content);

    window->Fps2->setEditText("14");
    QTest::mouseClick(window->Appliquer, Qt::LeftButton);
    ASSERT_EQ(recorder.messages.size(), 3u);
    EXPECT_EQ(recorder.messages[2].text, QString::fromUtf8("Les modifications ont étés prises en compte "));
    EXPECT_EQ(fieldAt(GplRelease::V1202, Fps), field("optx14b"));
    EXPECT_EQ(fieldAt(GplRelease::V1202, Chat), field("optx10b"));
    // The boxes keep what was written.
    EXPECT_EQ(window->Fps2->currentText(), "14");
}

TEST_F(TyphraWindowTest, ReadOnlyExecutableIsReportedOnApply)
{
    writeGpl(GplRelease::V1202);
    auto window = load();
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    QTest::mouseClick(window->Valeursdefaut, Qt::LeftButton);
    QTest::mouseClick(window->Appliquer, Qt::LeftButton);
    ASSERT_EQ(recorder.messages.size(), 2u);
    EXPECT_EQ(recorder.messages[1].icon, QMessageBox::Warning);
    EXPECT_TRUE(recorder.messages[1].text.contains("lecture seule"));
    EXPECT_TRUE(synthetic::readFile(path) == content);
}
