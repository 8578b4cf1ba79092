#include "FinderWiring.h"

#include "AddOnFinder.h"
#include "FinderDownloads.h"
#include "WebBrowser.h"
#include "addons/RemoveMode.h"
#include "app/AppPaths.h"
#include "app/ComboInput.h"
#include "app/frmVLM.h"
#include "platform/DirListBox.h"
#include "platform/DriveListBox.h"
#include "platform/ErrorReport.h"
#include "platform/FileSystem.h"

#include <QFrame>
#include <QLayout>
#include <QTabWidget>

AddOnFinder& FinderOf(frmVLM& form)
{
    if (auto* finder = form.findChild<AddOnFinder*>(QString(), Qt::FindDirectChildrenOnly))
        return *finder;

    auto* browser = new WebBrowser(form.webArea);
    form.webArea->layout()->addWidget(browser);
    QObject::connect(browser, &WebBrowser::ViewCreated, &form,
                     [&form](QWidget* view) { form.web[0] = view; });
    new FinderDownloads([&form](const QString& folder) { ShowPackageOnAddPage(form, folder); }, &form);
    return *new AddOnFinder(
        FinderControls{&form, form.cbo[0], form.chk[1], browser, &form.blnConnected}, &form);
}

FinderDownloads& DownloadsOf(frmVLM& form)
{
    FinderOf(form);
    return *form.findChild<FinderDownloads*>(QString(), Qt::FindDirectChildrenOnly);
}

void ShowPackageOnAddPage(frmVLM& form, const QString& hostFolder)
{
    Trap(ReportStyle::HandlerError, [&] {
        const QString folder = FileSystem().windowsPath(hostFolder);
        if (!form.fra[2]->isVisibleTo(form.fra[5]))
            ShowAddMode(form);
        form.tabVLM->setCurrentIndex(0);
        form.drv[0]->setDrive(FirstChar(folder));
        form.dir[0]->setPath(folder); // its Change reads the package
        form.raise();
        form.activateWindow();
    });
}
