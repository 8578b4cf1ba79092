#include "frmVLM.h"

#include <QTabWidget>
#include <QVBoxLayout>

frmVLM::frmVLM(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    tabVLM = new QTabWidget(this);
    for (const char* caption : {"Cars / Accessories", "Car Folders", "Find Add-Ons", "GPL Directory"})
        tabVLM->addTab(new QWidget, QString::fromLatin1(caption));
    layout->addWidget(tabVLM);
    setWindowTitle(QStringLiteral(" Zarvo's  Velmora Manager  v%1.%2.%3")
                       .arg(VELMORA_VERSION_MAJOR)
                       .arg(VELMORA_VERSION_MINOR)
                       .arg(VELMORA_VERSION_PATCH));
}
