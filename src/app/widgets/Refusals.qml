pragma Singleton
import QtQml
import Orvek

// What a screen says for an action the member's role does not allow. Read in a
// binding, it follows the session's rights as the owner changes them.
QtObject {
    // "" when the role grants the code; otherwise the missing right in words, or that
    // the rights are still loading while the screen has no session yet.
    function of(session: Session, code: string): string {
        if (session === null)
            return qsTr("rights_still_loading")
        return session.flags[code] === true ? "" : session.missingRight(code)
    }
}
