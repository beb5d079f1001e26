-- The registration inquiry service asks for a date of birth with every request; it is the pool's
-- account detail at that service, so it lives in a setting that only an administrator writes,
-- like the service's address.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE OR REPLACE FUNCTION app_user_settings_guarded() RETURNS trigger
LANGUAGE plpgsql SET search_path = quendrix, oracle, pg_catalog, pg_temp AS $$
BEGIN
    IF current_user = 'zelto_session_user' AND NOT quendrix.session_is_admin()
       AND (upper(CASE WHEN TG_OP = 'DELETE' THEN OLD.value_name ELSE NEW.value_name END)
                IN ('TAXJAR_SALESTAX_URL', 'ASSURESIGN_URL', 'DDI_URL', 'TITLE_TRANSFER_FEE', 'ALLOWED_USER_SEARCHES', 'DDI_DATE_OF_BIRTH')
            OR (TG_OP = 'UPDATE' AND upper(OLD.value_name)
                IN ('TAXJAR_SALESTAX_URL', 'ASSURESIGN_URL', 'DDI_URL', 'TITLE_TRANSFER_FEE', 'ALLOWED_USER_SEARCHES', 'DDI_DATE_OF_BIRTH'))) THEN
        RAISE EXCEPTION 'Only an administrator changes the setting %',
            CASE WHEN TG_OP = 'DELETE' THEN OLD.value_name ELSE NEW.value_name END
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
END
$$;
