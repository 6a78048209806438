#pragma once

// The thumbnails of a picture list. CPicBaseLabel is one cell: its id in
// the list, its picture key, a selection frame, a check box (shown when the
// list asks for it) and a waiting counter: while a picture is being fetched
// the owner hands it a rising value and the cell turns a busy arc by it.
// CPicLabel adds the picture itself, drawn scaled into the cell and kept
// whole for a viewer.

#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>

class QCheckBox;

namespace Glimmet {

class CPicLabelList;

class CPicBaseLabel : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPicBaseLabel)

public:
    CPicBaseLabel(uint id, const QString& key, int width, int height, CPicLabelList* list);
    ~CPicBaseLabel() override;

    uint GetId() const { return m_id; }
    virtual QString GetPicKey() const { return m_key; }
    // A value above 0 shows the cell as waiting; 0 ends the wait.
    virtual void SetWaitingCount(int count);
    int GetWaitingCount() const { return m_waiting; }

    void SetSelected(bool selected);
    bool IsSelected() const { return m_selected; }

    // The check box in the top-left corner, with `text` beside it.
    void SetCheckBoxVisible(bool visible, const QString& text = QString());
    bool IsCheckBoxVisible() const;
    void SetChecked(bool checked);
    bool IsChecked() const;
    QCheckBox* checkBox() const { return m_pCheck; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // Whether the cell has something of its own to show (no busy arc then).
    virtual bool HasContent() const { return false; }

private:
    uint m_id;
    QString m_key;
    CPicLabelList* m_list;
    QCheckBox* m_pCheck = nullptr;
    bool m_selected = false;
    int m_waiting = 0;
};

class CPicLabel : public CPicBaseLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPicLabel)

public:
    CPicLabel(uint id, const QString& key, int width, int height, CPicLabelList* list);
    ~CPicLabel() override;

    // The whole picture as it was given; null when there is none.
    virtual QPixmap GetPixmap() const { return m_picture; }
    // Shows the picture scaled into the cell (a null picture clears it).
    void SetPicture(const QPixmap& picture);
    // Reads a picture file scaled to the cell, so a large file costs little
    // memory; false (and an empty cell) when it does not load.
    bool LoadScaledFile(const QString& path);

protected:
    bool HasContent() const override { return !pixmap(Qt::ReturnByValue).isNull(); }

private:
    QPixmap m_picture;
};

} // namespace Glimmet
