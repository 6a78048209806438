#pragma once

#include <QtCore/QString>
#include <QtWidgets/QWidget>

class QHBoxLayout;
class QLabel;

namespace clientframework {

// The four-bar strength meter of a password being chosen: level 1 lights
// two bars, 2 three and 3 all four, each level in its colour, with the
// level's word at the right; level 0 lights none and hides the word.
class CPasswordLevelWidget final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPasswordLevelWidget)

public:
    explicit CPasswordLevelWidget(QWidget* parent = nullptr);
    ~CPasswordLevelWidget() override = default;

    // Shows the word first, then paints the bars of the level; a level
    // outside 0..3 changes nothing else.
    void setLevel(int level);

    const QString& baseColorForTesting() const { return m_strBaseColor; }
    QLabel* barForTesting(int index) const;
    QLabel* levelInfoForTesting() const { return m_pLabelLevelInfo; }

private:
    void paintBars(int lit, const QString& colour);

    QString m_strBaseColor;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QLabel* m_pLabelLevel1 = nullptr;
    QLabel* m_pLabelLevel2 = nullptr;
    QLabel* m_pLabelLevel3 = nullptr;
    QLabel* m_pLabelLevel4 = nullptr;
    QLabel* m_pLabelLevelInfo = nullptr;
};

} // namespace clientframework
