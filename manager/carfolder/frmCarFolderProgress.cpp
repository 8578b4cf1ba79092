// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmCarFolderProgress.h"

#include "dialogs/Background.h"
#include "platform/Twips.h"
#include "resources/Pictures.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <exception>
#include <memory>

QString ProgressCountsText(qint64 files, qint64 bytes)
{
    return QStringLiteral("%1 %2, %3 MB done")
        .arg(files)
        .arg(files == 1 ? QStringLiteral("file") : QStringLiteral("files"))
        .arg(double(bytes) / (1024.0 * 1024.0), 0, 'f', 1);
}

frmCarFolderProgress::frmCarFolderProgress() : VelmoraDialog(Qt::Dialog | Qt::FramelessWindowHint)
{
    setWindowModality(Qt::ApplicationModal);
    Twips::resize(this, 6000, 1800);

    pic[0] = new QLabel(this);
    pic[0]->hide();
    Twips::setGeometry(pic[0], 0, 0, 450, 405);

    lbl[0] = MakeDialogLabel(this, 12, Qt::white);
    Twips::setGeometry(lbl[0], 240, 240, 5520, 600);

    bar = new QProgressBar(this);
    bar->setRange(0, 0); // the total is not known beforehand: a moving bar
    bar->setTextVisible(false);
    Twips::setGeometry(bar, 240, 930, 5520, 225);

    lbl[1] = MakeDialogLabel(this, 10, Qt::white);
    Twips::setGeometry(lbl[1], 240, 1290, 5520, 300);

    img[0] = new ImageBox(this);
    img[0]->setAccessibleName(QStringLiteral("Stop"));
    img[0]->hide();
    Twips::setGeometry(img[0], 4815, 1290, 945, 225);
    connect(img[0], &ImageBox::Click, this, [this] { img_Click(0); });

    shp = new ShapeOutline(this);
    Twips::setGeometry(shp, 0, 0, 6000, 1800);
}

void frmCarFolderProgress::setCaption(const QString& caption)
{
    lbl[0]->setText(caption + QStringLiteral(" ..."));
    setWindowTitle(caption);
}

void frmCarFolderProgress::ShowCounts(qint64 files, qint64 bytes, qint64 elapsedMs)
{
    lbl[1]->setText(ProgressCountsText(files, bytes)
                    + QStringLiteral("  (%1 s)").arg(elapsedMs / 1000));
}

void frmCarFolderProgress::OfferStop(std::function<void()> onStop)
{
    m_onStop = std::move(onStop);
    img[0]->setPicture(LoadResPicture(PictureId::CancelButton));
    img[0]->setToolTip(QStringLiteral("Stop"));
    img[0]->setCursor(HandCursor());
    img[0]->show();
    Twips::setGeometry(lbl[1], 240, 1290, 4455, 300);
}

void frmCarFolderProgress::img_Click(int index)
{
    if (index != 0 || !m_onStop || !img[0]->isVisible())
        return;
    const std::function<void()> onStop = std::move(m_onStop);
    m_onStop = nullptr;
    img[0]->setEnabled(false);
    lbl[1]->setText(QStringLiteral("Stopping ..."));
    onStop();
}

void frmCarFolderProgress::Form_Load()
{
    CentreOnOwner();
    PaintBackground(this, pic[0]);
    ShowCounts(0, 0, 0);
}

void frmCarFolderProgress::closeEvent(QCloseEvent* event)
{
    // The step cannot be stopped halfway; the window goes when the step is done.
    event->ignore();
}

bool frmCarFolderProgress::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint)
        ++m_paints;
    return VelmoraDialog::eventFilter(watched, event);
}

void CarFolderStepRunner::Run(const QString& caption, const Prompts::Step& step, StopRequest* stop) const
{
    std::atomic<qint64> files{0};
    std::atomic<qint64> bytes{0};
    std::atomic<bool> finished{false};
    std::exception_ptr failure;

    std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            step([&](qint64 filesDone, qint64 bytesDone) {
                files.store(filesDone, std::memory_order_relaxed);
                bytes.store(bytesDone, std::memory_order_relaxed);
            });
        } catch (...) {
            failure = std::current_exception();
        }
    }));

    frmCarFolderProgress window;
    window.setCaption(caption);
    if (stop)
        window.OfferStop([stop] { stop->request(); });
    QElapsedTimer clock;
    clock.start();
    QTimer tick;
    tick.setInterval(100);
    QObject::connect(&tick, &QTimer::timeout, &window, [&] {
        if (!window.isVisible() && clock.elapsed() >= m_showAfterMs) {
            window.Load();
            window.show();
        }
        if (window.isVisible() && !(stop && stop->requested()))
            window.ShowCounts(files.load(std::memory_order_relaxed), bytes.load(std::memory_order_relaxed),
                              clock.elapsed());
    });
    // Queued to this thread, so the wait below wakes up when the step ends.
    QObject::connect(worker.get(), &QThread::finished, &tick, [&] { finished = true; });

    worker->start();
    tick.start();
    while (!finished) {
        // Until the modal window is up, clicks and keys wait rather than start
        // another action on the main window.
        QEventLoop::ProcessEventsFlags flags = QEventLoop::WaitForMoreEvents;
        if (!window.isVisible())
            flags |= QEventLoop::ExcludeUserInputEvents;
        QCoreApplication::processEvents(flags);
    }
    worker->wait();
    tick.stop();
    window.hide();
    if (failure)
        std::rethrow_exception(failure);
}
