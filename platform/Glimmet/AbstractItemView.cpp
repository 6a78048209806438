/*
 * Shows the overlay page from two conditions: some content was set, and the watched model has no
 * rows under the root index. setBlankPageData and setModel each change one of them and then call
 * updateBlankPage, which the model's signals also reach through connectModel. The page sits in no
 * layout of the viewport, so its geometry is set by hand.
 */
#include "platform/Glimmet/AbstractItemView.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace Glimmet {

CAbstractItemView::CAbstractItemView(QWidget* parent) : QTreeView(parent)
{
    // The page lies over the viewport, so the header stays visible and
    // usable (its picture starts a search while the list is empty).
    m_pBlankPage = new QWidget(viewport());
    m_pBlankPage->setObjectName(QStringLiteral("GlimmetBlankPage"));
    // Clicks and wheel turns pass through the page to the viewport beneath.
    m_pBlankPage->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(m_pBlankPage);
    layout->addStretch(1);
    m_pBlankPicture = new QLabel(m_pBlankPage);
    m_pBlankPicture->setObjectName(QStringLiteral("GlimmetBlankPagePicture"));
    m_pBlankText = new QLabel(m_pBlankPage);
    m_pBlankText->setObjectName(QStringLiteral("GlimmetBlankPageText"));
    m_pBlankSecondText = new QLabel(m_pBlankPage);
    m_pBlankSecondText->setObjectName(QStringLiteral("GlimmetBlankPageSecondText"));
    for (QLabel* label : {m_pBlankPicture, m_pBlankText, m_pBlankSecondText}) {
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(label != m_pBlankPicture);
        layout->addWidget(label);
    }
    layout->addStretch(1);
    m_pBlankPage->hide();
}

void CAbstractItemView::setBlankPageData(const QString& picture, const QString& text, const QString& secondText)
{
    // One non-empty part is enough: with only text set, the flag is true and the other two labels
    // are hidden, so the layout gives them no room.
    m_bHasBlankPage = !picture.isEmpty() || !text.isEmpty() || !secondText.isEmpty();
    m_pBlankPicture->setPixmap(picture.isEmpty() ? QPixmap() : QPixmap(picture));
    m_pBlankPicture->setVisible(!picture.isEmpty());
    m_pBlankText->setText(text);
    m_pBlankText->setVisible(!text.isEmpty());
    m_pBlankSecondText->setText(secondText);
    m_pBlankSecondText->setVisible(!secondText.isEmpty());
    updateBlankPage();
}

bool CAbstractItemView::IsBlankPageShown() const
{
    // Tests the page's own hidden flag, so the answer holds even before the view itself is shown.
    return !m_pBlankPage->isHidden();
}

void CAbstractItemView::setModel(QAbstractItemModel* model)
{
    // The base goes first because it resets the root index, which updateBlankPage then passes to
    // the new model.
    QTreeView::setModel(model);
    connectModel(model);
    updateBlankPage();
}

void CAbstractItemView::resizeEvent(QResizeEvent* event)
{
    QTreeView::resizeEvent(event);
    m_pBlankPage->setGeometry(viewport()->rect());
}

void CAbstractItemView::connectModel(QAbstractItemModel* model)
{
    // Setting the same model again must not connect the signals twice.
    if (m_pWatchedModel == model)
        return;
    if (m_pWatchedModel)
        disconnect(m_pWatchedModel, nullptr, this, nullptr);
    m_pWatchedModel = model;
    if (!model)
        return;
    // Every change of the number of top-level rows may show or hide the page.
    const auto update = [this] { updateBlankPage(); };
    connect(model, &QAbstractItemModel::rowsInserted, this, update);
    connect(model, &QAbstractItemModel::rowsRemoved, this, update);
    connect(model, &QAbstractItemModel::modelReset, this, update);
    connect(model, &QAbstractItemModel::layoutChanged, this, update);
    // The QPointer is already null when destroyed is emitted, so the update counts the view as
    // empty without touching the dying model.
    connect(model, &QObject::destroyed, this, update);
}

void CAbstractItemView::updateBlankPage()
{
    const bool empty = !m_pWatchedModel || m_pWatchedModel->rowCount(rootIndex()) == 0;
    m_pBlankPage->setGeometry(viewport()->rect());
    m_pBlankPage->setVisible(m_bHasBlankPage && empty);
}

} // namespace Glimmet
