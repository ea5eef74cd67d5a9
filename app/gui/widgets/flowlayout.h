// A layout that places its items in rows and starts a new row where the next item would not fit
// the width, so that a row of controls wraps instead of making its window wider. In column mode
// every item takes a row of its own, as in a vertical box.
#pragma once

#include <QLayout>
#include <QList>

class QScrollArea;

namespace zd {

class TFlowLayout : public QLayout {
public:
    explicit TFlowLayout(QWidget* parent = nullptr, int hSpacing = 4, int vSpacing = 4);
    ~TFlowLayout() override;

    // One item a row (true) or rows filled from the left (false).
    void SetColumn(bool column);
    bool IsColumn() const { return column_; }

    void addItem(QLayoutItem* item) override;
    // A layout of its own (a row of buttons) placed as one item.
    void AddLayout(QLayout* layout);
    void AddWidget(QWidget* w, Qt::Alignment align = {});
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    int Place(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> items_;
    int hSpace_, vSpace_;
    bool column_ = false;
};

// A scroll area whose widget has a height that follows its width (a flow layout) takes the new
// height whenever the widget's layout changes (a language switch, a group shown), not only when
// the area itself is resized.
void FollowHeightForWidth(QScrollArea* area);

}  // namespace zd
