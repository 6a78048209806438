<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>clientframework::CPasswordLevelWidget</name>
    <message>
        <source>Weak</source>
        <translation>Weak</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>Strong</source>
        <translation>Strong</translation>
    </message>
</context>
<context>
    <name>PasswordTip</name>
    <message>
        <source>PasswordTip</source>
        <translation>Password tip</translation>
    </message>
    <message>
        <source>YouCanUseACombinationOfNumbersLowercaseUppercaseAndSpecialCharacterForYourPasswordWithAtLeastTwoKindsOfThemContained</source>
        <translation>Use a combination of digits, lower-case letters, upper-case letters and special characters, with at least two kinds of them.</translation>
    </message>
    <message>
        <source>ValidPasswordRange8-16</source>
        <translation>8 to 16 characters.</translation>
    </message>
    <message>
        <source>ThePasswordCannotBeTheSameAsTheUserNameOrBeTheUserNameReversed</source>
        <translation>The password cannot be the user name or the user name reversed.</translation>
    </message>
</context>
<context>
    <name>CUserComFunc</name>
    <message>
        <source>SuperUser</source>
        <translation>Super user</translation>
    </message>
    <message>
        <source>Administrator</source>
        <translation>Administrator</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>Operator</translation>
    </message>
</context>
<context>
    <name>CopytoDlg</name>
    <message>
        <source>CopyTo</source>
        <translation>Copy to</translation>
    </message>
    <message>
        <source>SelectParametersToCopy</source>
        <translation>Select the parameters to copy</translation>
    </message>
</context>
<context>
    <name>clientframework::CCopytoDlg</name>
    <message>
        <source>CopyTo</source>
        <translation>Copy to</translation>
    </message>
    <message>
        <source>Copy%1OfTheParametersToOtherObjects</source>
        <translation>Copy the parameters of %1 to other objects</translation>
    </message>
    <message>
        <source>PleaseChooseTheItemToCopy</source>
        <translation>Please choose the items to copy.</translation>
    </message>
</context>
<context>
    <name>clientframework::CQuitDialog</name>
    <message>
        <source>Quit</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>ExitNow</source>
        <translation>Exit now?</translation>
    </message>
    <message>
        <source>ExitTheServerSynchronously</source>
        <translation>Stop the service as well</translation>
    </message>
    <message>
        <source>EventInformationIsNoLongerReceivedAfterExitingTheServer</source>
        <translation>Once the service has stopped, no more events are received.</translation>
    </message>
</context>
<context>
    <name>Dorvane::CPermissionManager</name>
    <message>
        <source>TheUserHasNoPermission</source>
        <translation>You do not have the permission for this.</translation>
    </message>
</context>
<context>
    <name>clientframework::COrvoApplication</name>
    <message>
        <source>ClientIsAlreadyRunning</source>
        <translation>The client is already running.</translation>
    </message>
    <message>
        <source>MonitorResolutionLessThan%1%2SureToContinue</source>
        <translation>The screen is smaller than %1 x %2. Continue anyway?</translation>
    </message>
    <message>
        <source>InitializingPleaseWait</source>
        <translation>Initializing, please wait </translation>
    </message>
    <message>
        <source>LoggingIntoTheZOVFailed</source>
        <translation>The log-in failed.</translation>
    </message>
</context>
</TS>
