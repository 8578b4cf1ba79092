#pragma once
#include <QWidget>

class QTabWidget;

// Velmora's main window: a tab control with four pages.
class frmVLM : public QWidget
{
    Q_OBJECT
public:
    explicit frmVLM(QWidget* parent = nullptr);

    QTabWidget* tabVLM = nullptr;
};
