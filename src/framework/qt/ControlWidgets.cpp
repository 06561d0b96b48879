/*
 * Builds one Qt widget for each control of a ControlSet and keeps the two sides in step. The
 * constructor makes each widget, places it by dialog units, applies the control's state and chains
 * the tab order. It records anchored widgets for FollowSize and widgets with an id in byId, then
 * registers itself as the set's observer, so ControlChanged and FocusChanged push the program's
 * changes onto the widgets. User input flows back through signal handlers that write into the
 * controls or raise the clicked and doubleClicked events. The shared applying flag marks updates
 * made from this side, so the signals those updates cause are not fed back as user input.
 */
#include "framework/qt/ControlWidgets.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include "framework/Resources.h"
#include "framework/WindowLayout.h"
#include "framework/qt/ListAdapter.h"
#include "framework/qt/QtText.h"
#include "framework/qt/ShadedButtonWidget.h"
#include "framework/qt/UniformListView.h"
#include "framework/qt/WebLinkWidget.h"

namespace qv {
namespace {

bool Has(const ControlState& c, unsigned bit) {
    return (c.source->style & bit) != 0;
}

// Edit controls hold CR LF line breaks, as the Windows edit control does.
std::string ToCrLf(const std::string& text) {
    // A CR goes before each LF that lacks one, and existing pairs are kept: "a\nb\r\nc" becomes
    // "a\r\nb\r\nc".
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            out += '\r';
        }
        out += text[i];
    }
    return out;
}

QString FromCrLf(const std::string& text) {
    QString q = ToQt(text);
    q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return q;
}

// The pixmap is empty when the resource is missing or its bytes fail to load, and Apply then shows
// the control's text instead.
QPixmap Picture(const char* type, int id) {
    const std::string* bytes = FindResource(type, id);
    QPixmap pixmap;
    if (bytes != nullptr) {
        pixmap.loadFromData(reinterpret_cast<const uchar*>(bytes->data()),
                            static_cast<uint>(bytes->size()));
    }
    return pixmap;
}

}  // namespace

ControlWidgets::ControlWidgets(ControlSet& controls, QWidget* parent, const DialogUnits& units,
                               Events events)
    : QObject(parent), controls(controls), units(units), events(std::move(events)) {
    QWidget* previous = nullptr;
    for (ControlState& c : controls.All()) {
        QWidget* w = Make(c, parent);
        // Example: x = 10 units with baseX 8 gives 10 * 8 / 4 = 20 pixels.
        w->setGeometry(units.X(c.source->x), units.Y(c.source->y), units.X(c.source->cx),
                       units.Y(c.source->cy));
        Apply(c, w);
        // Tab order follows the order of controls.All() among the tab-stop controls. Other widgets
        // take no focus, except edits, which keep Qt's default focus policy.
        if (Has(c, cs::kTabStop)) {
            w->setFocusPolicy(Qt::StrongFocus);
            if (previous != nullptr) {
                QWidget::setTabOrder(previous, w);
            }
            previous = w;
        } else if (c.kind != ControlKind::Edit) {
            w->setFocusPolicy(Qt::NoFocus);
        }
        // Only anchored controls are kept for FollowSize; the others stay at their template
        // geometry.
        if (c.source->anchor != 0) {
            anchored.emplace_back(c.source, w);
        }
        // A control with id -1 gets no byId entry, so Widget, IdOf and the observer callbacks
        // cannot reach it.
        if (c.id != -1) {
            byId[c.id] = w;
            w->setObjectName(QStringLiteral("control%1").arg(c.id));
        }
    }
    controls.SetObserver(this);
    // Any focus change in the application is mapped to our control by walking up parents, and
    // focus moving to a widget not ours (id 0) is ignored. applying is set while the set is told,
    // so FocusChanged below does not move Qt's focus again.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        int id = IdOf(now);
        if (id != 0 && !applying) {
            applying = true;
            this->controls.SetFocus(id);
            applying = false;
        }
    });
}

ControlWidgets::~ControlWidgets() {
    controls.SetObserver(nullptr);
}

QWidget* ControlWidgets::Widget(int id) const {
    auto it = byId.find(id);
    // The QPointer reads null once Qt has deleted the widget, so a deleted widget yields nullptr.
    return it == byId.end() ? nullptr : it->second.data();
}

int ControlWidgets::IdOf(const QWidget* widget) const {
    // Walks from the widget up through its parents, so focus on an inner child of a compound
    // widget still maps to its control. Each level scans byId in full.
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        for (const auto& [id, candidate] : byId) {
            if (candidate == w) {
                return id;
            }
        }
    }
    return 0;
}

QWidget* ControlWidgets::Make(ControlState& c, QWidget* parent) {
    const int id = c.id;
    // Owner-drawn buttons and web-link labels get their own widget classes before the switch on
    // kind.
    if (c.kind == ControlKind::PushButton && Has(c, cs::kOwnerDraw)) {
        return new ShadedButtonWidget(c, parent, [this, id] { events.clicked(id); });
    }
    if (c.kind == ControlKind::Label && Has(c, cs::kWebLink)) {
        return new WebLinkWidget(c, parent);
    }
    switch (c.kind) {
        case ControlKind::PushButton: {
            auto* b = new QPushButton(parent);
            // With auto-default off, only a button marked kDefault acts as the default button.
            b->setAutoDefault(false);
            b->setDefault(Has(c, cs::kDefault));
            connect(b, &QPushButton::clicked, this, [this, id] { events.clicked(id); });
            return b;
        }
        case ControlKind::CheckBox: {
            auto* b = new QCheckBox(parent);
            // The controls hold the truth: undo Qt's own toggle, then let the program decide.
            connect(b, &QCheckBox::clicked, this, [this, b, id] {
                applying = true;
                b->setChecked(this->controls.Checked(id) != 0);
                applying = false;
                events.clicked(id);
            });
            return b;
        }
        case ControlKind::Edit: {
            if (Has(c, cs::kMultiline)) {
                auto* e = new QPlainTextEdit(parent);
                e->setLineWrapMode(Has(c, cs::kAutoHScroll) ? QPlainTextEdit::NoWrap
                                                            : QPlainTextEdit::WidgetWidth);
                e->setReadOnly(Has(c, cs::kReadOnly));
                e->setTabChangesFocus(true);
                // textChanged fires for program changes too, so the applying check skips those
                // made by Apply's setPlainText. The text is stored with CR LF breaks.
                connect(e, &QPlainTextEdit::textChanged, this, [this, e, id] {
                    if (!applying) {
                        if (ControlState* s = this->controls.Find(id)) {
                            s->text = ToCrLf(FromQt(e->toPlainText()));
                        }
                    }
                });
                return e;
            }
            auto* e = new QLineEdit(parent);
            if (Has(c, cs::kPassword)) {
                e->setEchoMode(QLineEdit::Password);
            }
            // textEdited fires only for the user's edits, not for setText, so this handler needs
            // no applying check.
            connect(e, &QLineEdit::textEdited, this, [this, id](const QString& text) {
                if (ControlState* s = this->controls.Find(id)) {
                    s->text = FromQt(text);
                }
            });
            return e;
        }
        case ControlKind::ListBox: {
            // Lays out only the rows in view: a list may hold a million lines.
            auto* v = new UniformListView(parent);
            // The adapter is parented to the view, so Qt deletes it with the view; adapters only
            // keeps the pointers.
            auto* adapter = new ListAdapter(*c.list, Has(c, cs::kUseTabStops), v);
            adapters.push_back(adapter);
            v->setModel(adapter);
            v->setEditTriggers(QAbstractItemView::NoEditTriggers);
            v->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            v->setVerticalScrollBarPolicy(Has(c, cs::kVScroll) ? Qt::ScrollBarAlwaysOn
                                                               : Qt::ScrollBarAsNeeded);
            ListModel* list = c.list.get();
            if (Has(c, cs::kNoSelect)) {
                v->setSelectionMode(QAbstractItemView::NoSelection);
            } else {
                v->setSelectionMode(QAbstractItemView::SingleSelection);
                // A user's move of the current row selects that line in the model, and an invalid
                // index clears it. Skipped while the adapter is changing rows or this side is
                // applying a change.
                connect(v->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                        [this, list, adapter](const QModelIndex& now) {
                            if (!applying && !adapter->ChangingRows()) {
                                applying = true;
                                list->Select(now.isValid() ? now.row() : ListModel::kNoSelection);
                                applying = false;
                            }
                        });
                // Ctrl+click takes the highlight off a line without moving the current row:
                // the model follows, so no line is removed that is not shown selected.
                connect(v->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                        [this, v, list, adapter] {
                            if (!applying && !adapter->ChangingRows() &&
                                !v->selectionModel()->hasSelection() &&
                                list->Selected() != ListModel::kNoSelection) {
                                applying = true;
                                list->Select(ListModel::kNoSelection);
                                v->selectionModel()->clear();
                                applying = false;
                            }
                        });
                // The model's own selection changes reach the view here: a negative row clears the
                // selection, and any other row becomes the current index. Skipped when the change
                // came from the view itself.
                adapter->onSelectionChanged = [this, v, adapter](int row) {
                    if (applying) {
                        return;
                    }
                    applying = true;
                    if (row < 0) {
                        // Both: a current row left behind would swallow the next click on it.
                        v->selectionModel()->clear();
                    } else {
                        v->setCurrentIndex(adapter->index(row));
                    }
                    applying = false;
                };
            }
            // Double clicks are reported even on kNoSelect lists, with the row that was clicked.
            connect(v, &QListView::doubleClicked, this, [this, id](const QModelIndex& index) {
                events.doubleClicked(id, index.row());
            });
            return v;
        }
        case ControlKind::Picture: {
            auto* l = new QLabel(parent);
            l->setPixmap(Picture("BITMAP", c.source->resource));
            l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            if (Has(c, cs::kSunken)) {
                l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            }
            return l;
        }
        case ControlKind::Icon: {
            auto* l = new QLabel(parent);
            l->setPixmap(Picture("ICON", c.source->resource));
            return l;
        }
        case ControlKind::Frame: {
            auto* f = new QFrame(parent);
            f->setFrameStyle(QFrame::Box | QFrame::Sunken);
            // Lowered below its siblings, so the controls it surrounds stay on top of it.
            f->lower();
            return f;
        }
        case ControlKind::ProgressBar: {
            auto* bar = new QProgressBar(parent);
            bar->setRange(0, kProgressRange);
            bar->setTextVisible(false);
            return bar;
        }
        case ControlKind::Rule: {
            auto* f = new QFrame(parent);
            f->setFrameStyle(QFrame::Box | QFrame::Plain);
            f->setStyleSheet(QStringLiteral("color: black; background: black;"));
            return f;
        }
        case ControlKind::Label:
        default: {
            auto* l = new QLabel(parent);
            l->setTextFormat(Qt::PlainText);
            l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            if (Has(c, cs::kSunken)) {
                l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
                // Word wrap is turned on only for sunken labels; plain labels keep a single line
                // per text line.
                l->setWordWrap(true);
            }
            return l;
        }
    }
}

void ControlWidgets::Apply(ControlState& c, QWidget* w) {
    // applying covers every setter below, so the change signals these setters raise are not
    // written back into the controls.
    applying = true;
    w->setEnabled(c.enabled);
    w->setVisible(c.visible);
    // Widgets that implement BoundWidget sync themselves from the whole control state.
    if (auto* bound = dynamic_cast<BoundWidget*>(w)) {
        bound->Sync(c);
    } else if (auto* b = qobject_cast<QPushButton*>(w)) {
        b->setText(ToQt(c.text));
    } else if (auto* b = qobject_cast<QCheckBox*>(w)) {
        b->setText(ToQt(c.text));
        b->setChecked(c.checked != 0);
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // The text is replaced only when it differs, so a widget the user is typing in keeps its
        // cursor when the program echoes back the same text.
        if (FromQt(e->text()) != c.text) {
            e->setText(ToQt(c.text));
        }
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
        // The comparison is made in CR LF form, the form in which the control holds its text.
        if (ToCrLf(FromQt(e->toPlainText())) != c.text) {
            e->setPlainText(FromCrLf(c.text));
        }
    } else if (auto* bar = qobject_cast<QProgressBar*>(w)) {
        // Work of unknown length: the bar's busy indicator.
        if (c.position == kProgressBusy) {
            bar->setRange(0, 0);
        } else {
            bar->setRange(0, kProgressRange);
            bar->setValue(c.position);
        }
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        // A label that shows a picture keeps it; text is set only on labels without a pixmap.
        if (l->pixmap().isNull()) {
            l->setText(FromCrLf(c.text));
        }
    }
    applying = false;
}

void ControlWidgets::FollowSize(int width, int height) {
    const DialogTemplate& t = controls.Template();
    // Growth is measured against the template's size in these units. Example: 100 units at baseX 6
    // are 150 pixels, so a form 180 pixels wide has grown by 30.
    const int grownX = width - units.X(t.cx);
    const int grownY = height - units.Y(t.cy);
    for (const auto& [source, widget] : anchored) {
        // Widgets that Qt has already deleted are skipped through their null QPointer.
        if (widget) {
            PixelRect r = Anchored(
                {units.X(source->x), units.Y(source->y), units.X(source->cx), units.Y(source->cy)},
                source->anchor, grownX, grownY);
            widget->setGeometry(r.x, r.y, r.cx, r.cy);
        }
    }
}

void ControlWidgets::ControlChanged(const ControlState& control) {
    // The state is looked up again by id and applied from the set's own entry, not from the
    // reference passed in.
    ControlState* state = controls.Find(control.id);
    if (QWidget* w = Widget(control.id); w != nullptr && state != nullptr) {
        Apply(*state, w);
        w->update();
    }
}

void ControlWidgets::FocusChanged(int id) {
    // Ignored while applying, so a focus change that began in Qt is not pushed back onto Qt.
    if (applying) {
        return;
    }
    if (QWidget* w = Widget(id)) {
        applying = true;
        w->setFocus(Qt::OtherFocusReason);
        applying = false;
    }
}

}  // namespace qv
