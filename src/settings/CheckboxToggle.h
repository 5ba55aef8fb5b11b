// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;

// A checkbox labelled with a title and, under it, a short description in smaller,
// muted text. Clicking either line toggles the box, as clicking a label does.
class CheckboxToggle : public QWidget {
    Q_OBJECT
public:
    CheckboxToggle(const QString& title, const QString& description, QWidget* parent = nullptr);

    QCheckBox* checkBox() const { return box; }
    QString title() const;
    QString description() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QCheckBox* box;
    QLabel* titleLabel;
    QLabel* descriptionLabel;
};
