import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvek

// "Resend OTP in 29s" while the countdown runs, then "Didn’t receive OTP? Resend".
RowLayout {
    id: row
    property Countdown countdown: null
    // The seconds in the digits the screen's figures use.
    property string countingText: AppTranslations.fillParams(qsTr("resend_otp_in_seconds"),
                                                             {seconds: StoreFormat.current.figure(row.countdown?.seconds ?? 0)})
    signal resend()

    Label {
        text: (row.countdown?.seconds ?? 0) >= 1 ? row.countingText : qsTr("didnt_receive_otp")
        color: "white"
    }
    Button {
        objectName: "resendButton"
        flat: true
        visible: (row.countdown?.seconds ?? 0) < 1
        text: qsTr("resend")
        onClicked: row.resend()
    }
}
