#pragma once
// The heading row of a list whose columns may stand under a common heading
// ("Konta" over eight account columns): that heading is drawn once across
// the columns that share it, their own headings in the line below.
#include <QHeaderView>
#include <QStringList>

namespace tolvera::kit {

class GroupHeader : public QHeaderView {
    Q_OBJECT
public:
    // `groups` holds each column's common heading, empty for none; the
    // model's heading of a grouped column is "group\nown heading".
    GroupHeader(QStringList groups, QWidget* parent = nullptr);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int section) const override;

private:
    QString groupOf(int logical) const;
    void drawCell(QPainter* painter, const QRect& rect, const QRect& clip, int section, const QString& text) const;

    QStringList groups_;
};

} // namespace tolvera::kit
