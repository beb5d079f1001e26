/*
 * Describes the custom controls to screen readers. Qt asks the installed factory for an interface;
 * it answers with a plain one if the widget carries a role property, otherwise with the class
 * written for tab strips, scrollers or speed buttons. Those classes read the control afresh at
 * each query and pass actions back to it. Tabs are not objects, so TabSetAccessible makes their
 * interfaces on demand, registers them and deletes them at its end.
 */
#include "frame/controls/controlsaccessible.h"

#include "frame/controls/speedbutton.h"
#include "frame/controls/tabset.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QKeySequence>
#include <QPointer>

namespace {

QString accessibleCaption(QString text)
{
    // Screen readers read the caption, not its accelerator marker or padding blanks.
    for (qsizetype i = 0; i < text.size(); ++i) {
        // After a removal the loop steps past the character that moved into the gap, so a doubled
        // marker leaves one: "&Save && Close" reads "Save & Close".
        if (text.at(i) == u'&')
            text.remove(i, 1);
    }
    return text.trimmed();
}

// One tab of a tab strip: it has no object of its own, so it reads the strip each time.
class TabAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    TabAccessible(TzrTabSet *tabSet, int index)
        : m_tabSet(tabSet)
        , m_index(index)
    {
    }

    // A client may hold this interface after the strip is destroyed, which clears the pointer, or
    // after tabs were removed, which puts the index past the end. The other methods test this
    // before reading the tab.
    bool isValid() const override { return m_tabSet && m_index < m_tabSet->Tabs().Count(); }
    // With no object behind it, Qt cannot look this interface up by object; it is known by the id
    // that TabSetAccessible::child registers.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        // There is no parent once the strip has been destroyed.
        QAccessibleInterface *strip = parent();
        return strip ? strip->window() : nullptr;
    }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_tabSet); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return {};
        return accessibleCaption(m_tabSet->Tabs().Strings(m_index));
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        // TabRect is in the strip's coordinates while clients expect screen ones. An empty
        // rectangle means the tab is not showing, and state reports it as invisible.
        const QRect r = m_tabSet->TabRect(m_index);
        return r.isEmpty() ? QRect() : QRect(m_tabSet->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::Role role() const override { return QAccessible::PageTab; }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        s.selectable = true;
        s.selected = m_index == m_tabSet->TabIndex();
        s.invisible = !m_tabSet->isVisible() || m_tabSet->TabRect(m_index).isEmpty();
        s.offscreen = s.invisible;
        s.disabled = !m_tabSet->isEnabled();
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Qt finds the action methods through this cast; without it the tab would offer no
        // actions.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString &actionName) override
    {
        // Checked again at the time of the action, since the tab may have gone or the strip been
        // disabled since the client read the names.
        if (actionName == pressAction() && isValid() && m_tabSet->isEnabled())
            m_tabSet->SetTabIndex(m_index);
    }

    QStringList keyBindingsForAction(const QString &actionName) const override
    {
        if (actionName != pressAction() || !isValid())
            return {};
        // Takes the raw caption, because accessibleCaption would have removed the marker: "&File"
        // gives Alt+F, and a caption without a marker gives no binding.
        const QKeySequence key = QKeySequence::mnemonic(m_tabSet->Tabs().Strings(m_index));
        return key.isEmpty() ? QStringList() : QStringList{key.toString(QKeySequence::NativeText)};
    }

    int index() const { return m_index; }

private:
    QPointer<TzrTabSet> m_tabSet;
    int m_index;
};

// The tab strip as a page tab list whose children are its tabs.
class TabSetAccessible : public QAccessibleWidget
{
public:
    explicit TabSetAccessible(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::PageTabList)
    {
    }

    ~TabSetAccessible() override
    {
        // Registered interfaces stay in Qt's cache until deleted by id, and the tabs have no
        // object whose destruction would remove them.
        for (QAccessible::Id id : std::as_const(m_children))
            QAccessible::deleteAccessibleInterface(id);
    }

    TzrTabSet *tabSet() const { return static_cast<TzrTabSet *>(object()); }

    int childCount() const override { return tabSet()->Tabs().Count(); }

    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // The lookup gives 0 for an index not asked for before. A known index returns the same
        // interface again, so ids already given to clients stay good.
        if (const QAccessible::Id id = m_children.value(index))
            return QAccessible::accessibleInterface(id);
        auto *tab = new TabAccessible(tabSet(), index);
        // Registering hands the interface to Qt's cache. The hash is mutable because this happens
        // inside a const method.
        m_children.insert(index, QAccessible::registerAccessibleInterface(tab));
        return tab;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // The cast below holds only for tabs made by child, so role and parent are tested first.
        if (child && child->role() == QAccessible::PageTab && child->parent() == this) {
            const int index = static_cast<const TabAccessible *>(child)->index();
            // A tab that was removed keeps its old index, which no longer counts as a child.
            return index < childCount() ? index : -1;
        }
        return -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        // The point arrives in screen coordinates and TabRect uses the strip's own. Tabs not
        // showing have an empty rectangle, which contains no point.
        const QPoint local = tabSet()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < childCount(); ++i) {
            if (tabSet()->TabRect(i).contains(local))
                return child(i);
        }
        return nullptr;
    }

private:
    mutable QHash<int, QAccessible::Id> m_children;
};

// A speed button: a push button, or a check box once it belongs to a group that keeps it down.
class SpeedButtonAccessible : public QAccessibleWidget
{
public:
    explicit SpeedButtonAccessible(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::PushButton)
    {
    }

    TqxSpeedButton *button() const { return static_cast<TqxSpeedButton *>(object()); }

    QAccessible::Role role() const override
    {
        // Worked out at each call, because the group can change after the interface was made.
        return button()->GroupIndex() != 0 ? QAccessible::CheckBox : QAccessible::PushButton;
    }

    QString text(QAccessible::Text t) const override
    {
        // A name or description from the base class wins; the caption and the tooltip only fill an
        // empty one.
        QString text = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && text.isEmpty())
            text = accessibleCaption(button()->text());
        if (t == QAccessible::Description && text.isEmpty())
            text = button()->toolTip();
        return text;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.pressed = button()->isDown();
        // Only a grouped button can stay down, so only then is a checked state reported, in line
        // with the role.
        if (button()->GroupIndex() != 0) {
            s.checkable = true;
            s.checked = button()->Down();
        }
        if (button()->menu())
            s.hasPopup = true;
        return s;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        // Offers the action that fits the current role; a disabled button offers neither.
        if (widget()->isEnabled())
            names << (button()->GroupIndex() != 0 ? toggleAction() : pressAction());
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &actionName) override
    {
        if (!widget()->isEnabled())
            return;
        // Both names lead to the same click, so a name read before the group changed still works.
        if (actionName == pressAction() || actionName == toggleAction())
            button()->click();
        else
            QAccessibleWidget::doAction(actionName);
    }

    QStringList keyBindingsForAction(const QString &actionName) const override
    {
        if (actionName == pressAction() || actionName == toggleAction()) {
            const QKeySequence key = QKeySequence::mnemonic(button()->text());
            if (!key.isEmpty())
                return {key.toString(QKeySequence::NativeText)};
        }
        return QAccessibleWidget::keyBindingsForAction(actionName);
    }
};

// The tab strip's two arrows: a scroll bar whose value is the first tab shown.
class ScrollerAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit ScrollerAccessible(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::ScrollBar)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        // A name set on the widget takes precedence over this default.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return QStringLiteral("Scroll tabs");
        if (t == QAccessible::Value)
            return QString::number(scroller()->Position());
        return QAccessibleWidget::text(t);
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Needed for clients to reach the value methods below.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override { return scroller()->Position(); }
    // A value that is not a number becomes 0; limits are not checked here.
    void setCurrentValue(const QVariant &value) override { scroller()->SetPosition(value.toInt()); }
    QVariant maximumValue() const override { return scroller()->Max(); }
    QVariant minimumValue() const override { return scroller()->Min(); }
    QVariant minimumStepSize() const override { return scroller()->Change(); }

private:
    // The factory makes this class only for a TzrScroller, which the cast relies on.
    TzrScroller *scroller() const { return static_cast<TzrScroller *>(widget()); }
};

// Links SetAccessibleRole, which writes the property, with controlsFactory, which reads it.
const char *const kAccessibleRoleProperty = "zeltoAccessibleRole";

// Qt calls this with the object's class name and then those of its base classes until an interface
// is returned. Subclasses of the three controls are therefore matched too, and null passes the
// search on.
QAccessibleInterface *controlsFactory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    const QVariant role = object->property(kAccessibleRoleProperty);
    // Tested before the class names, so an explicit role replaces even the special interfaces.
    if (role.isValid())
        return new QAccessibleWidget(widget, QAccessible::Role(role.toInt()));
    if (className == QLatin1String("TzrTabSet"))
        return new TabSetAccessible(widget);
    if (className == QLatin1String("TzrScroller"))
        return new ScrollerAccessible(widget);
    if (className == QLatin1String("TqxSpeedButton"))
        return new SpeedButtonAccessible(widget);
    return nullptr;
}

} // namespace

void InstallControlsAccessibility()
{
    // A static initializer runs once, so callers may repeat the call freely.
    static const bool installed = [] {
        QAccessible::installFactory(&controlsFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void SetAccessibleRole(QWidget *widget, QAccessible::Role role, const QString &name)
{
    InstallControlsAccessibility();
    // Set before the name, since a name change can make Qt create the interface at once. Qt then
    // caches it, so a role set later has no effect on it.
    widget->setProperty(kAccessibleRoleProperty, int(role));
    widget->setAccessibleName(name);
}
