#include "FinderWiring.h"

#include "AddOnFinder.h"
#include "WebBrowser.h"
#include "app/ComboInput.h"
#include "app/frmVLM.h"

#include <QLayout>

AddOnFinder& FinderOf(frmVLM& form)
{
    if (auto* finder = form.findChild<AddOnFinder*>(QString(), Qt::FindDirectChildrenOnly))
        return *finder;

    auto* browser = new WebBrowser(form.webArea);
    form.webArea->layout()->addWidget(browser);
    QObject::connect(browser, &WebBrowser::ViewCreated, &form,
                     [&form](QWidget* view) { form.web[0] = view; });
    return *new AddOnFinder(
        FinderControls{&form, form.cbo[0], form.chk[1], browser, &form.blnConnected}, &form);
}
