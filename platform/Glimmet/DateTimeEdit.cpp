#include "platform/Glimmet/DateTimeEdit.h"

#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QLineEdit>

namespace Glimmet {

namespace {

// Watches the field's line edit, which takes the clicks of the field.
class SectionOnClick final : public QObject {
public:
    explicit SectionOnClick(QDateTimeEdit* edit) : QObject(edit), m_edit(edit) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            auto* line = qobject_cast<QLineEdit*>(watched);
            // A drag chose its own text; a click only placed the cursor. The
            // field moves its current section with the cursor once the line
            // edit has handled the release, so the selection follows after.
            if (line && !line->hasSelectedText()) {
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        if (m_edit && m_edit->hasFocus())
                            m_edit->setSelectedSection(m_edit->currentSection());
                    },
                    Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    QPointer<QDateTimeEdit> m_edit;
};

} // namespace

void SelectSectionOnClick(QDateTimeEdit* edit)
{
    if (!edit)
        return;
    if (auto* line = edit->findChild<QLineEdit*>())
        line->installEventFilter(new SectionOnClick(edit));
}

CDateTimeEdit::CDateTimeEdit(QWidget* parent)
    : QDateTimeEdit(parent)
{
    setDisplayFormat(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // Today's start, so a first search covers the day.
    setDateTime(QDateTime(QDate::currentDate(), QTime(0, 0, 0)));
    SelectSectionOnClick(this);
}

} // namespace Glimmet
