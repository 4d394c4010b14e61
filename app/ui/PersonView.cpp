#include "app/ui/PersonView.h"

#include "app/ui/PersonAvatarView.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
// The text cut to `lines` lines of `width`, the last one elided.
QString fitLines(const QString& text, const QFontMetrics& fm, int width, int lines)
{
    QStringList out;
    QString rest = text;
    while (!rest.isEmpty() && out.size() < lines) {
        if (out.size() == lines - 1 || fm.horizontalAdvance(rest) <= width) {
            out << fm.elidedText(rest, Qt::ElideRight, width);
            break;
        }
        int cut = rest.size();
        while (cut > 1 && fm.horizontalAdvance(rest.left(cut)) > width)
            --cut;
        const int space = rest.left(cut).lastIndexOf(QLatin1Char(' '));
        if (space > 0)
            cut = space;
        out << rest.left(cut).trimmed();
        rest = rest.mid(cut).trimmed();
    }
    return out.join(QLatin1Char('\n'));
}
} // namespace

PersonView::PersonView(const QString& role, const QString& name, QWidget* parent)
    : QWidget(parent), name_(new QLabel(this)), role_(new QLabel(this))
{
    setFixedWidth(cellWidth + 2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(new PersonAvatarView({}, this), 0, Qt::AlignHCenter);
    auto* texts = new QWidget(this);
    texts->setFixedHeight(60);
    auto* column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addStretch();
    name_->setTextFormat(Qt::PlainText);
    name_->setAlignment(Qt::AlignCenter);
    name_->setFont(ui::Font::preferred(ui::TextStyle::Footnote));
    name_->setText(fitLines(name, name_->fontMetrics(), cellWidth, 2));
    name_->setToolTip(name);
    role_->setTextFormat(Qt::PlainText);
    role_->setAlignment(Qt::AlignCenter);
    role_->setFont(ui::Font::preferred(ui::TextStyle::Caption1));
    role_->setText(role_->fontMetrics().elidedText(tr(role.toUtf8().constData()), Qt::ElideRight, cellWidth));
    ui::setThemedRole(role_, QPalette::WindowText, &ui::Palette::tertiaryLabel);
    column->addWidget(name_);
    column->addWidget(role_);
    column->addStretch();
    layout->addWidget(texts);
}
