/*
 * Lets the default delegate make the editor and, when that is a line edit over a
 * CheckedTableModel, runs the model's check at each edit.
 */
#include "CheckedTextDelegate.h"

#include "CheckedTableModel.h"

#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QToolTip>

namespace {

void showCheck(QLineEdit& field, const std::optional<QString>& problem) {
    field.setStyleSheet(problem ? QStringLiteral("background-color: #ffc8c8") : QString());
    field.setToolTip(problem.value_or(QString()));
    if (problem)
        QToolTip::showText(field.mapToGlobal(QPoint(0, field.height())), *problem, &field);
    else
        QToolTip::hideText();
}

} // namespace

QWidget* CheckedTextDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    auto* field = qobject_cast<QLineEdit*>(editor);
    const auto* model = qobject_cast<const CheckedTableModel*>(index.model());
    if (!field || !model)
        return editor;
    // The persistent index follows its cell while rows move and turns invalid when the model is
    // reset, so a late key checks nothing. The field is also the connection's context, which ends
    // the connection with the editor.
    connect(field, &QLineEdit::textEdited, field,
            [field, model, cell = QPersistentModelIndex(index)](const QString& text) {
                if (cell.isValid())
                    showCheck(*field, model->check(cell, text));
            });
    return editor;
}
