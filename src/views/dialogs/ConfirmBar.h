#pragma once

#include "TintedPanel.h"

class Confirmation;
class QLabel;
class QPushButton;

// The bar under the header that asks before the shelf is cleared or deleted. It shows
// itself while its confirmation asks and hides when the question closes; the rest of the
// view stays usable meanwhile.
class ConfirmBar : public TintedPanel {
    Q_OBJECT

public:
    explicit ConfirmBar(Confirmation& confirmation, QWidget* parent = nullptr);

private:
    void showAsking();
    void carryOut();

    Confirmation& confirmation;
    QLabel* title;
    QPushButton* action;
};
