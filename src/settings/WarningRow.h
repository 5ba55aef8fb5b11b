// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QWidget>

class QLabel;

// A message on a light orange card with a warning triangle, for a failure the user
// should see next to the control it concerns.
class WarningRow : public QWidget {
    Q_OBJECT
public:
    explicit WarningRow(QWidget* parent = nullptr);

    void setMessage(const QString& message);
    QString message() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* symbol;
    QLabel* text;
};
