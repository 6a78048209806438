/*
 * The form holds one division at a time: SetMode reads the file into m_layouts, and ShowLayout
 * copies one division into the name field, the spin boxes and the grid, which then keeps the
 * windows while they are merged and split. Save and DeleteCurrent change a copy of m_layouts,
 * write it out, run SetMode again so that the form matches the file, and emit SignalConfigChanged
 * last. Window rectangles count cells, x being the column and y the row: QRect(1, 0, 2, 1) covers
 * columns 1 and 2 of row 0.
 */
#include "platform/Glimmet/AddCustomLayoutWidget.h"

#include <algorithm>

#include <QtCore/QEvent>
#include <QtCore/QSaveFile>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>

#include "platform/Glimmet/ToolTip.h"
#include "ui_AddCustomLayoutWidget.h"

namespace Glimmet {

namespace {

// Windows in reading order of their top-left cells.
void sortWindows(QVector<QRect>& windows)
{
    // A window's place in this order is the number painted on it, and Merge compares sorted lists,
    // so a changed window list has to pass through here before it is stored.
    std::sort(windows.begin(), windows.end(),
        [](const QRect& a, const QRect& b) { return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x(); });
}

QVector<QRect> singleCells(int rows, int columns)
{
    QVector<QRect> windows;
    // Going row by row gives the order of sortWindows at once: 2 rows and 3 columns yield three
    // windows at y 0, then three at y 1.
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            windows << QRect(column, row, 1, 1);
    }
    return windows;
}

} // namespace

// The grid the operator edits: windows drawn over the cells, a rectangle of
// cells chosen with the mouse.
class CCustomLayoutGrid final : public QWidget {
public:
    explicit CCustomLayoutGrid(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("m_pLayoutGrid"));
        // Without tracking, move events arrive while a mouse button is held, which is all that
        // dragging needs.
        setMouseTracking(false);
    }

    int Rows() const { return m_rows; }
    int Columns() const { return m_columns; }
    QVector<QRect> Windows() const { return m_windows; }
    QRect Selection() const { return m_selection; }

    void SetLayout(int rows, int columns, const QVector<QRect>& windows)
    {
        m_rows = rows;
        m_columns = columns;
        m_windows = windows;
        sortWindows(m_windows);
        // The old selection may lie outside the new grid, so it does not survive a change of
        // layout.
        m_selection = QRect();
        update();
    }
    void Select(const QRect& cells)
    {
        // Clipping keeps Merge from making a window that reaches beyond the grid; a rectangle
        // wholly outside leaves the selection empty.
        m_selection = cells.normalized().intersected(QRect(0, 0, m_columns, m_rows));
        update();
    }

    // Every window the selection touches must lie inside it; they become one.
    bool Merge()
    {
        // Merging needs at least two cells; an empty selection or a single cell is refused.
        if (m_selection.isEmpty() || m_selection.width() * m_selection.height() < 2)
            return false;
        QVector<QRect> kept;
        for (const QRect& window : m_windows) {
            if (!window.intersects(m_selection)) {
                kept << window;
                continue;
            }
            // A window that sticks out of the selection refuses the whole merge. The result is
            // gathered in a local list, so m_windows is still untouched here.
            if (!m_selection.contains(window))
                return false;
        }
        // The selection replaces the windows it swallowed. In a 3 by 3 grid of single cells,
        // choosing the top left 2 by 2 cells drops four windows and adds one: six remain, and the
        // merged one is number 1.
        kept << m_selection;
        sortWindows(kept);
        // Equal lists mean that the selection already was exactly one window, so there is no
        // change to report.
        if (kept == m_windows)
            return false;
        m_windows = kept;
        update();
        return true;
    }
    // Every window the selection touches falls apart into single cells.
    bool Split()
    {
        QVector<QRect> result;
        bool changed = false;
        for (const QRect& window : m_windows) {
            // One chosen cell is enough to break up its whole window: a cell inside a 2 by 2
            // window gives four single cells, including those outside the selection. With no
            // selection nothing intersects, and Split returns false.
            if (!window.intersects(m_selection) || (window.width() == 1 && window.height() == 1)) {
                result << window;
                continue;
            }
            changed = true;
            for (int row = window.top(); row <= window.bottom(); ++row) {
                for (int column = window.left(); column <= window.right(); ++column)
                    result << QRect(column, row, 1, 1);
            }
        }
        if (!changed)
            return false;
        sortWindows(result);
        m_windows = result;
        update();
        return true;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Windows (alternate base) on the grid's face (base), so that the
        // gaps between them show; the numbers are drawn over the selection
        // so they stay readable.
        QPainter painter(this);
        const QPalette& colours = palette();
        painter.fillRect(rect(), colours.color(QPalette::Base));
        // Each window is drawn one pixel smaller on every side, which leaves a two-pixel line of
        // the base colour between neighbours.
        for (const QRect& window : m_windows)
            painter.fillRect(CellsToPixels(window).adjusted(1, 1, -1, -1), colours.color(QPalette::AlternateBase));
        if (!m_selection.isEmpty()) {
            QColor highlight = colours.color(QPalette::Highlight);
            // The highlight is translucent, so the window borders below it stay visible.
            highlight.setAlpha(110);
            painter.fillRect(CellsToPixels(m_selection), highlight);
        }
        painter.setPen(colours.color(QPalette::Text));
        for (int i = 0; i < m_windows.size(); ++i)
            painter.drawText(
                CellsToPixels(m_windows[i]).adjusted(1, 1, -1, -1), Qt::AlignCenter, QString::number(i + 1));
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        // The pressed cell stays the fixed corner for the moves that follow.
        m_anchor = CellAt(event->pos());
        Select(QRect(m_anchor, QSize(1, 1)));
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // A QRect made from two points includes both: anchor (0, 0) and pointer cell (1, 1) select
        // 2 by 2 cells.
        if (event->buttons() & Qt::LeftButton)
            Select(QRect(m_anchor, CellAt(event->pos())));
    }

private:
    QRect CellsToPixels(const QRect& cells) const
    {
        // A cell ends one pixel before the next begins, so rounding leaves no gap or overlap: a
        // width of 100 with 3 columns puts the edges at 0, 33, 66 and 100, making the last column
        // 34 wide. The lower limit of 1 avoids a division by zero before the first SetLayout.
        auto x = [&](int column) { return column * width() / std::max(1, m_columns); };
        auto y = [&](int row) { return row * height() / std::max(1, m_rows); };
        return QRect(
            QPoint(x(cells.left()), y(cells.top())), QPoint(x(cells.right() + 1) - 1, y(cells.bottom() + 1) - 1));
    }
    QPoint CellAt(const QPoint& pos) const
    {
        // A drag can leave the widget, so the result is held to the grid: at width 300 with 3
        // columns, x 150 gives column 1 and x 310 gives 3, cut to 2. The clamp needs a grid of at
        // least one row and one column.
        const int column = std::clamp(pos.x() * m_columns / std::max(1, width()), 0, m_columns - 1);
        const int row = std::clamp(pos.y() * m_rows / std::max(1, height()), 0, m_rows - 1);
        return QPoint(column, row);
    }

    int m_rows = 0;
    int m_columns = 0;
    QVector<QRect> m_windows;
    QRect m_selection;
    QPoint m_anchor;
};

CAddCustomLayoutWidget::CAddCustomLayoutWidget(const QString& path, QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::CAddCustomLayoutWidget)
    , m_path(path)
{
    m_ui->setupUi(this);
    // The skin paints the editor's face (a plain QWidget paints none).
    setAttribute(Qt::WA_StyledBackground);
    // The limits are set before the signals are connected, because a value corrected by setMaximum
    // would otherwise reach OnGridSizeChanged while m_pGrid is still null.
    m_ui->m_pSpinRows->setMaximum(kMaxGridSide);
    m_ui->m_pSpinColumns->setMaximum(kMaxGridSide);
    auto* holder = new QVBoxLayout(m_ui->m_pGridHolder);
    holder->setContentsMargins(0, 0, 0, 0);
    m_pGrid = new CCustomLayoutGrid(m_ui->m_pGridHolder);
    holder->addWidget(m_pGrid);

    connect(m_ui->m_pSpinRows, QOverload<int>::of(&QSpinBox::valueChanged), this,
        &CAddCustomLayoutWidget::OnGridSizeChanged);
    connect(m_ui->m_pSpinColumns, QOverload<int>::of(&QSpinBox::valueChanged), this,
        &CAddCustomLayoutWidget::OnGridSizeChanged);
    connect(m_ui->m_pComboLayouts, QOverload<int>::of(&QComboBox::activated), this,
        &CAddCustomLayoutWidget::OnLayoutChosen);
    connect(m_ui->m_pBtnMerge, &QPushButton::clicked, this, [this] { MergeSelection(); });
    connect(m_ui->m_pBtnSplit, &QPushButton::clicked, this, [this] { SplitSelection(); });
    connect(m_ui->m_pBtnSave, &QPushButton::clicked, this, [this] { Save(); });
    connect(m_ui->m_pBtnDelete, &QPushButton::clicked, this, [this] { DeleteCurrent(); });
    connect(m_ui->m_pBtnCancel, &QPushButton::clicked, this, &CAddCustomLayoutWidget::signalCancelBtnClicked);
    // This comes last because it fills the form and the grid, which must both exist by now.
    SetMode(ModeAdd);
}

CAddCustomLayoutWidget::~CAddCustomLayoutWidget()
{
    // The form object is not a QObject, so no parent deletes it; the widgets it points to belong
    // to this widget.
    delete m_ui;
}

void CAddCustomLayoutWidget::SetMode(int mode)
{
    ReadFile();
    // Edit mode needs something to edit: if the file yields no division, the request turns into
    // add mode. Callers can learn the outcome from GetMode.
    m_mode = mode == ModeEdit && !m_layouts.isEmpty() ? ModeEdit : ModeAdd;
    const bool editing = m_mode == ModeEdit;
    m_ui->m_pLabelLayouts->setVisible(editing);
    m_ui->m_pComboLayouts->setVisible(editing);
    m_ui->m_pBtnDelete->setVisible(editing);
    m_ui->m_pComboLayouts->clear();
    for (const SplitLayout& layout : m_layouts)
        m_ui->m_pComboLayouts->addItem(layout.name, static_cast<int>(layout.type));
    if (editing) {
        // The combo box emits activated for the user's choices, not for setCurrentIndex, so the
        // division has to be shown explicitly.
        m_ui->m_pComboLayouts->setCurrentIndex(0);
        ShowLayout(m_layouts.first());
        return;
    }
    SplitLayout fresh;
    fresh.rows = 3;
    fresh.columns = 3;
    fresh.windows = singleCells(fresh.rows, fresh.columns);
    // The proposed name carries the place of the free number: if the first two are taken, it ends
    // in 3. If all are taken there is no proposal, and Save refuses the addition later.
    const SplitTypeData::SplitType type = FreeType();
    if (type != SplitTypeData::Split_None)
        fresh.name
            = tr("CustomWindowDivision") + QLatin1Char(' ') + QString::number(type - SplitTypeData::Split_Custom_1 + 1);
    ShowLayout(fresh);
}

bool CAddCustomLayoutWidget::SelectLayout(SplitTypeData::SplitType type)
{
    // In add mode the combo box is hidden and the editor holds a new division, which a selection
    // would overwrite.
    if (m_mode != ModeEdit)
        return false;
    for (int i = 0; i < m_layouts.size(); ++i) {
        if (m_layouts[i].type == type) {
            m_ui->m_pComboLayouts->setCurrentIndex(i);
            ShowLayout(m_layouts[i]);
            return true;
        }
    }
    return false;
}

SplitLayout CAddCustomLayoutWidget::GetEditedLayout() const
{
    SplitLayout layout;
    // A new division has no number until Save picks one, whatever m_editedType holds.
    layout.type = m_mode == ModeEdit ? m_editedType : SplitTypeData::Split_None;
    layout.name = m_ui->m_pEditName->text().trimmed();
    layout.rows = m_pGrid->Rows();
    layout.columns = m_pGrid->Columns();
    layout.windows = m_pGrid->Windows();
    return layout;
}

bool CAddCustomLayoutWidget::MergeSelection()
{
    return m_pGrid->Merge();
}

bool CAddCustomLayoutWidget::SplitSelection()
{
    return m_pGrid->Split();
}

void CAddCustomLayoutWidget::SelectCells(int row, int column, int row2, int column2)
{
    m_pGrid->Select(QRect(QPoint(column, row), QPoint(column2, row2)));
}

bool CAddCustomLayoutWidget::Save()
{
    SplitLayout layout = GetEditedLayout();
    if (layout.name.isEmpty()) {
        CToolTip::ShowAtField(m_ui->m_pEditName, tr("PleaseEnterTheName"));
        return false;
    }
    for (const SplitLayout& other : m_layouts) {
        // Comparing the numbers leaves out the division being edited, so it can be saved under its
        // old name. While adding, the number is Split_None and the name is checked against the
        // stored divisions.
        if (other.type != layout.type && other.name == layout.name) {
            CToolTip::ShowAtField(m_ui->m_pEditName, tr("TheNameAlreadyExists"));
            return false;
        }
    }
    // The change is made on a copy; m_layouts follows in WriteFile once the file is written, so a
    // failure leaves the list as it was.
    QVector<SplitLayout> layouts = m_layouts;
    ConfigChangedType change = ConfigEdited;
    if (m_mode == ModeAdd) {
        // The number is chosen at the moment of saving, from the divisions last read or written.
        layout.type = FreeType();
        if (layout.type == SplitTypeData::Split_None) {
            CToolTip::ShowAtField(m_ui->m_pBtnSave, tr("AtMostFiveCustomWindowDivisions"));
            return false;
        }
        layouts << layout;
        change = ConfigAdded;
    } else {
        auto it = std::find_if(
            layouts.begin(), layouts.end(), [&](const SplitLayout& other) { return other.type == layout.type; });
        if (it == layouts.end())
            return false;
        *it = layout;
    }
    if (!WriteFile(layouts)) {
        CToolTip::ShowAtField(m_ui->m_pBtnSave, tr("FailedToSaveTheCustomWindowDivision"));
        return false;
    }
    // The saved division stays in the editor, now for change, so that a
    // second save does not add it twice.
    SetMode(ModeEdit);
    // SetMode shows the first division of the file, which need not be the one just saved.
    SelectLayout(layout.type);
    // By now the file is committed and the editor is up to date, so a receiver can read either.
    emit SignalConfigChanged(change, layout.type);
    return true;
}

bool CAddCustomLayoutWidget::DeleteCurrent()
{
    if (m_mode != ModeEdit || m_editedType == SplitTypeData::Split_None)
        return false;
    // SetMode shows another division and so overwrites m_editedType; the signal needs the deleted
    // number.
    const SplitTypeData::SplitType type = m_editedType;
    QVector<SplitLayout> layouts = m_layouts;
    layouts.erase(
        std::remove_if(layouts.begin(), layouts.end(), [&](const SplitLayout& layout) { return layout.type == type; }),
        layouts.end());
    if (!WriteFile(layouts)) {
        CToolTip::ShowAtField(m_ui->m_pBtnDelete, tr("FailedToSaveTheCustomWindowDivision"));
        return false;
    }
    // If the last division was deleted, this falls back to add mode with a fresh 3 by 3 grid.
    SetMode(ModeEdit);
    emit SignalConfigChanged(ConfigDeleted, type);
    return true;
}

void CAddCustomLayoutWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
    QWidget::changeEvent(event);
}

void CAddCustomLayoutWidget::OnGridSizeChanged()
{
    const int rows = m_ui->m_pSpinRows->value();
    const int columns = m_ui->m_pSpinColumns->value();
    // A new size discards merged windows and starts again from single cells; an unchanged size
    // keeps them.
    if (rows != m_pGrid->Rows() || columns != m_pGrid->Columns())
        m_pGrid->SetLayout(rows, columns, singleCells(rows, columns));
}

void CAddCustomLayoutWidget::OnLayoutChosen(int index)
{
    if (index >= 0 && index < m_layouts.size())
        ShowLayout(m_layouts[index]);
}

bool CAddCustomLayoutWidget::ReadFile()
{
    QVector<SplitLayout> layouts;
    const bool read = ReadSplitLayouts(m_path, layouts);
    m_layouts.clear();
    for (const SplitLayout& layout : layouts) {
        // Divisions with other numbers are left out of m_layouts, and therefore out of what Save
        // and DeleteCurrent write. When reading fails, the list holds whatever the reader
        // delivered.
        if (IsConfigurableCustomSplitType(layout.type))
            m_layouts << layout;
    }
    return read;
}

bool CAddCustomLayoutWidget::WriteFile(const QVector<SplitLayout>& layouts)
{
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray text = WriteSplitLayouts(layouts, kWidgetLayoutVersion);
    // A short write returns before commit(), and QSaveFile then discards its temporary file,
    // leaving the old one in place.
    if (file.write(text) != text.size() || !file.commit())
        return false;
    m_layouts = layouts;
    return true;
}

void CAddCustomLayoutWidget::ShowLayout(const SplitLayout& layout)
{
    m_editedType = layout.type;
    m_ui->m_pEditName->setText(layout.name);
    // The spin boxes would reset the grid; the layout's own windows follow.
    const QSignalBlocker rows(m_ui->m_pSpinRows);
    const QSignalBlocker columns(m_ui->m_pSpinColumns);
    m_ui->m_pSpinRows->setValue(layout.rows);
    m_ui->m_pSpinColumns->setValue(layout.columns);
    m_pGrid->SetLayout(layout.rows, layout.columns, layout.windows);
}

SplitTypeData::SplitType CAddCustomLayoutWidget::FreeType() const
{
    // The lowest unused number wins, so a deleted one is given out again: with the first and third
    // taken, the second is returned. Split_None means that all are in use.
    for (int type = SplitTypeData::Split_Custom_1; type <= SplitTypeData::Split_Custom_5; ++type) {
        const bool used = std::any_of(
            m_layouts.begin(), m_layouts.end(), [&](const SplitLayout& layout) { return layout.type == type; });
        if (!used)
            return static_cast<SplitTypeData::SplitType>(type);
    }
    return SplitTypeData::Split_None;
}

} // namespace Glimmet
