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
    <name>CUserConfigWidget</name>
    <message>
        <source>UserType</source>
        <translation>User Type</translation>
    </message>
    <message>
        <source>UserName</source>
        <translation>User Name</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>ChangePassword</source>
        <translation>Change Password</translation>
    </message>
    <message>
        <source>ConfirmPassword</source>
        <translation>Confirm Password</translation>
    </message>
    <message>
        <source>UserPermission</source>
        <translation>User Permission</translation>
    </message>
    <message>
        <source>FunctionPermission</source>
        <translation>Function Permission</translation>
    </message>
    <message>
        <source>ResourcePermission</source>
        <translation>Resource Permission</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>UndoMerge</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>DefaultValue</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>pUserMgrWidget</name>
    <message>
        <source>Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>CUserManagement</source>
        <translation>User Management</translation>
    </message>
</context>
<context>
    <name>clientframework::CUserPmsModel</name>
    <message>
        <source>All</source>
        <translation>All</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>PTZControl</source>
        <translation>PTZ Control</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>Screenshot</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>Two-wayAudio</source>
        <translation>Two-way Audio</translation>
    </message>
    <message>
        <source>PictureBackup</source>
        <translation>Picture Backup</translation>
    </message>
    <message>
        <source>BackupRecordFiles</source>
        <translation>Back Up Recordings</translation>
    </message>
    <message>
        <source>AlarmOutputControl</source>
        <translation>Alarm Output Control</translation>
    </message>
    <message>
        <source>Broadcast</source>
        <translation>Broadcast</translation>
    </message>
    <message>
        <source>UserManagement</source>
        <translation>User Management</translation>
    </message>
    <message>
        <source>GroupManagement</source>
        <translation>Group Management</translation>
    </message>
    <message>
        <source>CameraSettings</source>
        <translation>Camera Settings</translation>
    </message>
    <message>
        <source>QuitClient</source>
        <translation>Quit Client</translation>
    </message>
    <message>
        <source>LocalConfiguration</source>
        <translation>Local Configuration</translation>
    </message>
    <message>
        <source>LogSearch</source>
        <translation>Log Search</translation>
    </message>
    <message>
        <source>DeviceParametersSettings</source>
        <translation>Device Parameters</translation>
    </message>
    <message>
        <source>DeviceManagement</source>
        <translation>Device Management</translation>
    </message>
    <message>
        <source>HistoricalTemperatureQuery</source>
        <translation>Temperature History</translation>
    </message>
    <message>
        <source>ManualTemperatureMeasurement</source>
        <translation>Manual Temperature Measurement</translation>
    </message>
</context>
<context>
    <name>clientframework::CUserPmsDestModel</name>
    <message>
        <source>All</source>
        <translation>All</translation>
    </message>
</context>
<context>
    <name>clientframework::CWidgetUserConfig</name>
    <message>
        <source>NewUser</source>
        <translation>NewUser</translation>
    </message>
    <message>
        <source>UserNameCannotBeEmpty</source>
        <translation>The user name cannot be empty.</translation>
    </message>
    <message>
        <source>UsernameAlreadyExists</source>
        <translation>The user name already exists.</translation>
    </message>
    <message>
        <source>ThePasswordCannotBeTheSameAsTheUserNameOrBeTheUserNameReversed</source>
        <translation>The password cannot be the user name or the user name reversed.</translation>
    </message>
    <message>
        <source>8To16DigitsTheCombinationShouldContainAtLeastTwoOfTheFollowingTypesNumbersUpperCaseLettersLowerCaseLettersSpecialCharactersAndSpace</source>
        <translation>8 to 16 characters, with at least two of: digits, upper-case letters, lower-case letters, special characters and space.</translation>
    </message>
    <message>
        <source>PasswordsDontMatch</source>
        <translation>The passwords do not match.</translation>
    </message>
    <message>
        <source>SaveSuccessful</source>
        <translation>Saved.</translation>
    </message>
</context>
<context>
    <name>clientframework::CUserManagement</name>
    <message>
        <source>DeleteUser</source>
        <translation>Delete User</translation>
    </message>
    <message>
        <source>DeleteTheSelectedUser</source>
        <translation>Delete the selected user?</translation>
    </message>
    <message>
        <source>Deleted</source>
        <translation>Deleted.</translation>
    </message>
</context>
</TS>
