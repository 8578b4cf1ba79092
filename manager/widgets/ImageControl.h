// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An image control: shows its picture centred, shrunk to fit when the
// picture is larger than the control, never enlarged. The picture itself is
// kept as set, so pixmap() gives back exactly what was loaded.
#include <QPixmap>
#include <QWidget>

class ImageControl : public QWidget
{
    Q_OBJECT
public:
    explicit ImageControl(QWidget* parent = nullptr);

    void setPixmap(const QPixmap& picture);
    QPixmap pixmap() const { return m_picture; }
    void clear() { setPixmap(QPixmap()); }

    // 0: none; 1: a fixed single line around the control.
    void setBorderStyle(int style);
    int BorderStyle() const { return m_borderStyle; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
    int m_borderStyle = 0;
};
