#pragma once

#include "palette.h"
#include "typescale.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QJSEngine;
class QQmlEngine;
class QSettings;

namespace kov {

// The look of a thin bar's fill. Upper case: QML reads no lower-case enumerator.
namespace BarStyle {
Q_NAMESPACE
QML_ELEMENT
enum Style { Done, Running, Failed };
Q_ENUM_NS(Style)
} // namespace BarStyle

class PortalAppearance;

// The design system's tokens for QML: colours for the current appearance, radii, spacings and the type
// scale. The appearance follows the desktop's colour scheme unless the user chose one in the settings.
class Theme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // "system", "light" or "dark"; stored under the "appearance" settings key.
    Q_PROPERTY(QString appearanceSetting READ appearanceSettingText WRITE setAppearanceSettingText NOTIFY
                   appearanceSettingChanged FINAL)
    Q_PROPERTY(bool dark READ isDark NOTIFY appearanceChanged FINAL)

    Q_PROPERTY(QColor canvas READ canvas NOTIFY appearanceChanged FINAL)
    Q_PROPERTY(QColor surface READ surface NOTIFY appearanceChanged FINAL)
    Q_PROPERTY(QColor inset READ inset NOTIFY appearanceChanged FINAL)
    Q_PROPERTY(QColor hairline READ hairline NOTIFY appearanceChanged FINAL)
    Q_PROPERTY(QColor text READ text NOTIFY appearanceChanged FINAL)
    Q_PROPERTY(QColor muted READ muted NOTIFY appearanceChanged FINAL)
    Q_PROPERTY(QColor ember READ ember NOTIFY appearanceChanged FINAL)
    Q_PROPERTY(QColor emberText READ emberText NOTIFY appearanceChanged FINAL)
    Q_PROPERTY(QColor signal READ signal NOTIFY appearanceChanged FINAL)
    Q_PROPERTY(QColor pass READ pass NOTIFY appearanceChanged FINAL)
    Q_PROPERTY(QColor alert READ alert NOTIFY appearanceChanged FINAL)
    Q_PROPERTY(QColor onEmber READ onEmber NOTIFY appearanceChanged FINAL)

    Q_PROPERTY(qreal lineWidth READ lineWidth CONSTANT FINAL)
    Q_PROPERTY(qreal controlRadius READ controlRadius CONSTANT FINAL)
    Q_PROPERTY(qreal cardRadius READ cardRadius CONSTANT FINAL)
    Q_PROPERTY(qreal sheetRadius READ sheetRadius CONSTANT FINAL)

    Q_PROPERTY(qreal spacingLine READ spacingLine CONSTANT FINAL)
    Q_PROPERTY(qreal spacingHair READ spacingHair CONSTANT FINAL)
    Q_PROPERTY(qreal spacingNudge READ spacingNudge CONSTANT FINAL)
    Q_PROPERTY(qreal spacingTight READ spacingTight CONSTANT FINAL)
    Q_PROPERTY(qreal spacingCompact READ spacingCompact CONSTANT FINAL)
    Q_PROPERTY(qreal spacingSmall READ spacingSmall CONSTANT FINAL)
    Q_PROPERTY(qreal spacingMedium READ spacingMedium CONSTANT FINAL)
    Q_PROPERTY(qreal spacing READ spacing CONSTANT FINAL)
    Q_PROPERTY(qreal spacingAmple READ spacingAmple CONSTANT FINAL)
    Q_PROPERTY(qreal spacingLarge READ spacingLarge CONSTANT FINAL)
    Q_PROPERTY(qreal spacingSection READ spacingSection CONSTANT FINAL)
    Q_PROPERTY(qreal spacingXLarge READ spacingXLarge CONSTANT FINAL)

    Q_PROPERTY(qreal fieldPaddingH READ fieldPaddingH CONSTANT FINAL)
    Q_PROPERTY(qreal fieldPaddingV READ fieldPaddingV CONSTANT FINAL)
    Q_PROPERTY(qreal primaryPaddingH READ primaryPaddingH CONSTANT FINAL)
    Q_PROPERTY(qreal primaryPaddingV READ primaryPaddingV CONSTANT FINAL)
    Q_PROPERTY(qreal secondaryPaddingH READ secondaryPaddingH CONSTANT FINAL)
    Q_PROPERTY(qreal secondaryPaddingV READ secondaryPaddingV CONSTANT FINAL)
    Q_PROPERTY(qreal cardPadding READ cardPadding CONSTANT FINAL)
    Q_PROPERTY(qreal cardRowSpacing READ cardRowSpacing CONSTANT FINAL)
    Q_PROPERTY(qreal sectionSpacing READ sectionSpacing CONSTANT FINAL)
    Q_PROPERTY(qreal noteIndent READ noteIndent CONSTANT FINAL)
    Q_PROPERTY(qreal menuPadding READ menuPadding CONSTANT FINAL)
    Q_PROPERTY(qreal smallRadius READ smallRadius CONSTANT FINAL)
    Q_PROPERTY(qreal segmentPaddingV READ segmentPaddingV CONSTANT FINAL)
    Q_PROPERTY(qreal badgePaddingH READ badgePaddingH CONSTANT FINAL)
    Q_PROPERTY(qreal badgePaddingV READ badgePaddingV CONSTANT FINAL)
    Q_PROPERTY(qreal commandPaddingH READ commandPaddingH CONSTANT FINAL)
    Q_PROPERTY(qreal starterPaddingV READ starterPaddingV CONSTANT FINAL)

    Q_PROPERTY(qreal iconSmall READ iconSmall CONSTANT FINAL)
    Q_PROPERTY(qreal iconXSmall READ iconXSmall CONSTANT FINAL)
    Q_PROPERTY(qreal iconMedium READ iconMedium CONSTANT FINAL)
    Q_PROPERTY(qreal iconLarge READ iconLarge CONSTANT FINAL)
    Q_PROPERTY(qreal iconCard READ iconCard CONSTANT FINAL)
    Q_PROPERTY(qreal iconHero READ iconHero CONSTANT FINAL)
    Q_PROPERTY(qreal iconEmblem READ iconEmblem CONSTANT FINAL)
    Q_PROPERTY(qreal spinnerSmall READ spinnerSmall CONSTANT FINAL)
    Q_PROPERTY(qreal spinnerLarge READ spinnerLarge CONSTANT FINAL)

    Q_PROPERTY(qreal barHeight READ barHeight CONSTANT FINAL)
    Q_PROPERTY(qreal barThickness READ barThickness CONSTANT FINAL)
    Q_PROPERTY(qreal rowIconFrame READ rowIconFrame CONSTANT FINAL)
    Q_PROPERTY(qreal choiceIndent READ choiceIndent CONSTANT FINAL)
    Q_PROPERTY(qreal controlHeight READ controlHeight CONSTANT FINAL)
    Q_PROPERTY(qreal methodButtonHeight READ methodButtonHeight CONSTANT FINAL)
    Q_PROPERTY(qreal toolButtonSize READ toolButtonSize CONSTANT FINAL)
    Q_PROPERTY(qreal formWidth READ formWidth CONSTANT FINAL)
    Q_PROPERTY(qreal wideFormWidth READ wideFormWidth CONSTANT FINAL)
    Q_PROPERTY(qreal messageWidth READ messageWidth CONSTANT FINAL)
    Q_PROPERTY(qreal readableWidth READ readableWidth CONSTANT FINAL)
    Q_PROPERTY(qreal panelWidth READ panelWidth CONSTANT FINAL)
    Q_PROPERTY(qreal panelWidthWide READ panelWidthWide CONSTANT FINAL)
    Q_PROPERTY(qreal menuWidth READ menuWidth CONSTANT FINAL)
    Q_PROPERTY(qreal sidebarWidth READ sidebarWidth CONSTANT FINAL)
    Q_PROPERTY(qreal conversationMinWidth READ conversationMinWidth CONSTANT FINAL)
    Q_PROPERTY(qreal panelMinWidth READ panelMinWidth CONSTANT FINAL)
    Q_PROPERTY(qreal windowMinWidth READ windowMinWidth CONSTANT FINAL)
    Q_PROPERTY(qreal windowMinHeight READ windowMinHeight CONSTANT FINAL)
    Q_PROPERTY(qreal windowWidth READ windowWidth CONSTANT FINAL)
    Q_PROPERTY(qreal windowHeight READ windowHeight CONSTANT FINAL)
    Q_PROPERTY(qreal avatarSize READ avatarSize CONSTANT FINAL)
    Q_PROPERTY(qreal avatarSmall READ avatarSmall CONSTANT FINAL)
    Q_PROPERTY(qreal avatarRing READ avatarRing CONSTANT FINAL)
    Q_PROPERTY(qreal caretWidth READ caretWidth CONSTANT FINAL)
    Q_PROPERTY(qreal dropOutlineWidth READ dropOutlineWidth CONSTANT FINAL)
    Q_PROPERTY(qreal fieldWidth READ fieldWidth CONSTANT FINAL)
    Q_PROPERTY(qreal composerMinWidth READ composerMinWidth CONSTANT FINAL)
    Q_PROPERTY(qreal composerPreviewWidth READ composerPreviewWidth CONSTANT FINAL)
    Q_PROPERTY(qreal tileSmall READ tileSmall CONSTANT FINAL)
    Q_PROPERTY(qreal tileLarge READ tileLarge CONSTANT FINAL)
    Q_PROPERTY(qreal tileXLarge READ tileXLarge CONSTANT FINAL)
    Q_PROPERTY(qreal methodButtonWidth READ methodButtonWidth CONSTANT FINAL)
    Q_PROPERTY(qreal quickAddWidth READ quickAddWidth CONSTANT FINAL)
    Q_PROPERTY(qreal emptyStateWidth READ emptyStateWidth CONSTANT FINAL)
    Q_PROPERTY(qreal sheetMinHeight READ sheetMinHeight CONSTANT FINAL)
    Q_PROPERTY(qreal textHeightCompact READ textHeightCompact CONSTANT FINAL)
    Q_PROPERTY(qreal textHeightShort READ textHeightShort CONSTANT FINAL)
    Q_PROPERTY(qreal textHeightNote READ textHeightNote CONSTANT FINAL)
    Q_PROPERTY(qreal textHeightMedium READ textHeightMedium CONSTANT FINAL)
    Q_PROPERTY(qreal textHeightLong READ textHeightLong CONSTANT FINAL)
    Q_PROPERTY(qreal textHeightBody READ textHeightBody CONSTANT FINAL)
    Q_PROPERTY(qreal rowRadius READ rowRadius CONSTANT FINAL)
    Q_PROPERTY(qreal dialogWidth READ dialogWidth CONSTANT FINAL)
    Q_PROPERTY(qreal instructionsHeight READ instructionsHeight CONSTANT FINAL)
    Q_PROPERTY(qreal symbolColumnWidth READ symbolColumnWidth CONSTANT FINAL)
    Q_PROPERTY(qreal bulletWidth READ bulletWidth CONSTANT FINAL)
    Q_PROPERTY(qreal dividerWidth READ dividerWidth CONSTANT FINAL)
    Q_PROPERTY(qreal welcomeWidth READ welcomeWidth CONSTANT FINAL)
    Q_PROPERTY(qreal memorySheetWidth READ memorySheetWidth CONSTANT FINAL)
    Q_PROPERTY(qreal pinnedListMaxHeight READ pinnedListMaxHeight CONSTANT FINAL)
    Q_PROPERTY(qreal standInCardRadius READ standInCardRadius CONSTANT FINAL)
    Q_PROPERTY(qreal galleryMargin READ galleryMargin CONSTANT FINAL)
    Q_PROPERTY(qreal galleryPanelWidth READ galleryPanelWidth CONSTANT FINAL)
    Q_PROPERTY(qreal galleryColumnWidth READ galleryColumnWidth CONSTANT FINAL)
    Q_PROPERTY(qreal galleryCardColumnWidth READ galleryCardColumnWidth CONSTANT FINAL)
    Q_PROPERTY(qreal shortFieldWidth READ shortFieldWidth CONSTANT FINAL)
    Q_PROPERTY(qreal swatchSize READ swatchSize CONSTANT FINAL)
    Q_PROPERTY(qreal symbolSampleSize READ symbolSampleSize CONSTANT FINAL)
    Q_PROPERTY(int tooltipDelay READ tooltipDelay CONSTANT FINAL)
    Q_PROPERTY(qreal disabledOpacity READ disabledOpacity CONSTANT FINAL)
    Q_PROPERTY(qreal pressedOpacity READ pressedOpacity CONSTANT FINAL)

    Q_PROPERTY(qreal displaySize READ displaySize NOTIFY fontsChanged FINAL)
    Q_PROPERTY(qreal title3Size READ title3Size NOTIFY fontsChanged FINAL)
    Q_PROPERTY(qreal bodySize READ bodySize NOTIFY fontsChanged FINAL)
    Q_PROPERTY(qreal calloutSize READ calloutSize NOTIFY fontsChanged FINAL)
    Q_PROPERTY(qreal footnoteSize READ footnoteSize NOTIFY fontsChanged FINAL)
    Q_PROPERTY(qreal captionSize READ captionSize NOTIFY fontsChanged FINAL)
    Q_PROPERTY(QString monoFamily READ monoFamily NOTIFY fontsChanged FINAL)

public:
    // A theme on its own: no settings file, no desktop; light until told otherwise. No default argument on
    // purpose: Qt 6.4 constructs a default-constructible singleton itself and would never call create().
    explicit Theme(QObject *parent);
    ~Theme() override;

    // The QML engine's instance: the one given to provideInstance() if any, else a theme that reads the
    // user's choice from QSettings and follows the desktop.
    static Theme *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
    // Makes every engine created afterwards use `theme` (the scene renderer and tests, to fix the appearance).
    static void provideInstance(Theme *theme);

    // Reads the saved choice from `settings` and saves every later change there. Not owned.
    void useSettings(QSettings *settings);
    // Starts following the desktop's colour scheme through the settings portal.
    void followDesktop();

    void setDesktopAppearance(std::optional<Appearance> appearance);

    AppearanceSetting appearanceSetting() const { return m_setting; }
    void setAppearanceSetting(AppearanceSetting setting);
    QString appearanceSettingText() const { return kov::appearanceSettingText(m_setting); }
    void setAppearanceSettingText(const QString &text) { setAppearanceSetting(appearanceSettingFromText(text)); }

    Appearance appearance() const { return m_appearance; }
    bool isDark() const { return m_appearance == Appearance::dark; }
    QColor color(ColorToken token) const { return tokenColor(token, m_appearance); }

    QColor canvas() const { return color(ColorToken::canvas); }
    QColor surface() const { return color(ColorToken::surface); }
    QColor inset() const { return color(ColorToken::inset); }
    QColor hairline() const { return color(ColorToken::hairline); }
    QColor text() const { return color(ColorToken::text); }
    QColor muted() const { return color(ColorToken::muted); }
    QColor ember() const { return color(ColorToken::ember); }
    QColor emberText() const { return color(ColorToken::emberText); }
    QColor signal() const { return color(ColorToken::signal); }
    QColor pass() const { return color(ColorToken::pass); }
    QColor alert() const { return color(ColorToken::alert); }
    QColor onEmber() const { return color(ColorToken::onEmber); }

    static constexpr qreal lineWidth() { return 1; }
    static constexpr qreal controlRadius() { return 8; } // buttons and fields
    static constexpr qreal cardRadius() { return 10; }   // cards, notices, confirmation boxes
    static constexpr qreal sheetRadius() { return 14; }  // sheets over a panel

    static constexpr qreal spacingLine() { return 1; } // a title and its caption stacked
    static constexpr qreal spacingHair() { return 2; }
    static constexpr qreal spacingNudge() { return 3; }
    static constexpr qreal spacingTight() { return 4; }
    static constexpr qreal spacingCompact() { return 6; }
    static constexpr qreal spacingSmall() { return 8; }
    static constexpr qreal spacingMedium() { return 10; }
    static constexpr qreal spacing() { return 12; }
    static constexpr qreal spacingAmple() { return 14; }
    static constexpr qreal spacingLarge() { return 16; }
    static constexpr qreal spacingSection() { return 20; } // between the groups of a long form
    static constexpr qreal spacingXLarge() { return 24; }

    static constexpr qreal fieldPaddingH() { return 10; }
    static constexpr qreal fieldPaddingV() { return 7; }
    static constexpr qreal primaryPaddingH() { return 14; }
    static constexpr qreal primaryPaddingV() { return 5; }
    static constexpr qreal secondaryPaddingH() { return 12; }
    static constexpr qreal secondaryPaddingV() { return 4; }
    static constexpr qreal cardPadding() { return 12; }
    static constexpr qreal cardRowSpacing() { return 10; }
    static constexpr qreal sectionSpacing() { return 6; } // header, card and footer of a form section
    static constexpr qreal noteIndent() { return 4; }     // section header and footer
    static constexpr qreal menuPadding() { return 4; }
    static constexpr qreal smallRadius() { return 6; } // menu entries, tooltips, small buttons
    static constexpr qreal segmentPaddingV() { return 5; }
    static constexpr qreal badgePaddingH() { return 5; } // a capsule badge around its caption
    static constexpr qreal badgePaddingV() { return 1; }
    static constexpr qreal commandPaddingH() { return 14; } // the box of a message the user sent
    static constexpr qreal starterPaddingV() { return 9; }  // a starter row of the welcome view

    // Symbol and spinner sizes.
    static constexpr qreal iconSmall() { return 14; }
    static constexpr qreal iconXSmall() { return 12; } // a symbol inside a caption line
    static constexpr qreal iconMedium() { return 16; }
    static constexpr qreal iconLarge() { return 18; }
    static constexpr qreal iconCard() { return 22; }   // the file symbol of an artifact card
    static constexpr qreal iconEmblem() { return 36; } // an empty state's symbol
    static constexpr qreal iconHero() { return 44; }   // a screen's header symbol
    static constexpr qreal spinnerSmall() { return 16; }
    static constexpr qreal spinnerLarge() { return 20; }

    // Sizes of the window's parts.
    static constexpr qreal barHeight() { return 44; }    // toolbar and panel header
    static constexpr qreal barThickness() { return 4; }  // thin gauges
    static constexpr qreal rowIconFrame() { return 24; } // the symbol column of a file row
    static constexpr qreal choiceIndent() { return 26; } // options under a choice, past its mark
    static constexpr qreal controlHeight() { return 34; }
    static constexpr qreal methodButtonHeight() { return 44; }
    static constexpr qreal toolButtonSize() { return 30; }
    static constexpr qreal formWidth() { return 320; }     // the sign-in methods and the code step
    static constexpr qreal wideFormWidth() { return 680; } // a form that fills a wide panel
    static constexpr qreal messageWidth() { return 300; }  // an error line under a form
    static constexpr qreal readableWidth() { return 480; } // running text and notices
    static constexpr qreal panelWidth() { return 380; }
    static constexpr qreal panelWidthWide() { return 420; } // the side panel of the reference pictures
    static constexpr qreal menuWidth() { return 200; }
    static constexpr qreal sidebarWidth() { return 280; }
    // The conversation keeps at least this much beside the sidebar and an open panel.
    static constexpr qreal conversationMinWidth() { return 300; }
    // An open panel gives up this much of its width before the sidebar steps aside.
    static constexpr qreal panelMinWidth() { return 300; }
    // Half of a 1366-point screen, with room to spare.
    static constexpr qreal windowMinWidth() { return 640; }
    static constexpr qreal windowMinHeight() { return 480; }
    // The window's size when it first opens.
    static constexpr qreal windowWidth() { return 1240; }
    static constexpr qreal windowHeight() { return 720; }
    static constexpr qreal avatarSize() { return 28; }
    static constexpr qreal avatarSmall() { return 20; } // an author's avatar in a transcript
    static constexpr qreal avatarRing() { return 1.5; } // the canvas ring between stacked avatars
    static constexpr qreal caretWidth() { return 1.5; }
    static constexpr qreal dropOutlineWidth() { return 2; } // the dashed outline of a drop target
    static constexpr qreal fieldWidth() { return 220; }     // a single-line field or picker on its own
    static constexpr qreal composerMinWidth() { return 240; }
    // The composer tried on its own, by hand.
    static constexpr qreal composerPreviewWidth() { return 760; }
    static constexpr qreal tileSmall() { return 24; } // a directory row's icon, a member picker's avatar
    static constexpr qreal tileLarge() { return 28; } // a quick-add card's icon
    // A suggested connection's icon.
    static constexpr qreal tileXLarge() { return 32; }
    static constexpr qreal methodButtonWidth() { return 220; }
    static constexpr qreal quickAddWidth() { return 150; }
    static constexpr qreal emptyStateWidth() { return 420; }
    static constexpr qreal sheetMinHeight() { return 320; }
    // The least height of a multi-line field, by how much it is meant to hold.
    static constexpr qreal textHeightCompact() { return 40; }
    static constexpr qreal textHeightShort() { return 60; }
    static constexpr qreal textHeightNote() { return 70; } // a proposed memory while it is edited
    static constexpr qreal textHeightMedium() { return 80; }
    static constexpr qreal textHeightLong() { return 100; }
    static constexpr qreal textHeightBody() { return 120; }
    static constexpr qreal rowRadius() { return 8; }
    static constexpr qreal dialogWidth() { return 420; }
    static constexpr qreal instructionsHeight() { return 140; }
    static constexpr qreal symbolColumnWidth() { return 20; } // a row's symbol column
    static constexpr qreal bulletWidth() { return 12; }       // the bullet column of a work log step
    static constexpr qreal dividerWidth() { return 200; }     // a rule's width before its row lays it out
    static constexpr qreal welcomeWidth() { return 780; }     // the welcome view's column
    static constexpr qreal memorySheetWidth() { return 460; } // the sheet that edits a memory record
    // The pinned approvals above a conversation scroll beyond this height.
    static constexpr qreal pinnedListMaxHeight() { return 320; }

    // The scenes that show a part of the screens on its own.
    static constexpr qreal standInCardRadius() { return 14; }       // the card a scene sets a composer's part on
    static constexpr qreal galleryMargin() { return 32; }           // around the design gallery's sections
    static constexpr qreal galleryPanelWidth() { return 360; }      // the side panel beside the gallery's sections
    static constexpr qreal galleryColumnWidth() { return 680; }     // the column of a scene's sample messages
    static constexpr qreal galleryCardColumnWidth() { return 640; } // the column of a scene's sample cards
    static constexpr qreal shortFieldWidth() { return 150; }        // a field for a code, beside wider ones
    static constexpr qreal swatchSize() { return 26; }              // a colour token's sample
    static constexpr qreal symbolSampleSize() { return 20; }        // a symbol in the gallery's sheet of symbols

    static constexpr int tooltipDelay() { return 600; } // milliseconds

    static constexpr qreal disabledOpacity() { return 0.4; }
    static constexpr qreal pressedOpacity() { return 0.8; }

    qreal displaySize() const { return m_typeScale.display; }
    qreal title3Size() const { return m_typeScale.title3; }
    qreal bodySize() const { return m_typeScale.body; }
    qreal calloutSize() const { return m_typeScale.callout; }
    qreal footnoteSize() const { return m_typeScale.footnote; }
    qreal captionSize() const { return m_typeScale.caption; }
    QString monoFamily() const { return m_monoFamily; }
    // Recomputes the type scale; follows the application font by default.
    void setSystemFont(const QFont &font);

    // The drawing of a symbol name; an unknown name gives the neutral placeholder.
    Q_INVOKABLE QUrl icon(const QString &name) const;
    Q_INVOKABLE QColor avatarColor(int index) const { return kov::avatarColor(index); }

Q_SIGNALS:
    void appearanceSettingChanged();
    void appearanceChanged();
    void fontsChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateAppearance();

    AppearanceSetting m_setting = AppearanceSetting::system;
    std::optional<Appearance> m_desktop;
    Appearance m_appearance = Appearance::light;
    TypeScale m_typeScale;
    QString m_monoFamily;
    QPointer<QSettings> m_settings;
    PortalAppearance *m_portal = nullptr;

    static QPointer<Theme> s_provided;
};

} // namespace kov
