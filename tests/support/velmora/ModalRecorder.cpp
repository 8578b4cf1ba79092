// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModalRecorder.h"

#include <QDialog>
#include <QLabel>
#include <QMessageBox>

ModalRecorder::ModalRecorder(std::function<int(QDialog&)> answer)
    : m_guard([this, answer](QDialog& dialog) {
          ShownDialog shownDialog;
          shownDialog.className = QString::fromLatin1(dialog.metaObject()->className());
          shownDialog.caption = dialog.windowTitle();
          if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
              shownDialog.text = box->text();
              shownDialog.icon = box->icon();
          } else if (auto* label = dialog.findChild<QLabel*>()) {
              shownDialog.text = label->text();
          }
          shown.append(shownDialog);
          if (answer)
              return answer(dialog);
          return qobject_cast<QMessageBox*>(&dialog) ? int(QMessageBox::Ok) : int(QDialog::Rejected);
      })
{
}

QStringList ModalRecorder::texts() const
{
    QStringList out;
    for (const ShownDialog& d : shown)
        out.append(d.text);
    return out;
}
