-- The addresses of the outside services (sales tax, e-signature, registration inquiry) and the
-- title transfer fee are the administrators' settings: an ordinary session cannot write, move
-- or remove them, whichever client sends the statement.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE FUNCTION app_user_settings_guarded() RETURNS trigger
LANGUAGE plpgsql SET search_path = quendrix, oracle, pg_catalog, pg_temp AS $$
BEGIN
    IF current_user = 'zelto_session_user' AND NOT quendrix.session_is_admin()
       AND (upper(CASE WHEN TG_OP = 'DELETE' THEN OLD.value_name ELSE NEW.value_name END)
                IN ('TAXJAR_SALESTAX_URL', 'ASSURESIGN_URL', 'DDI_URL', 'TITLE_TRANSFER_FEE')
            OR (TG_OP = 'UPDATE' AND upper(OLD.value_name)
                IN ('TAXJAR_SALESTAX_URL', 'ASSURESIGN_URL', 'DDI_URL', 'TITLE_TRANSFER_FEE'))) THEN
        RAISE EXCEPTION 'Only an administrator changes the setting %',
            CASE WHEN TG_OP = 'DELETE' THEN OLD.value_name ELSE NEW.value_name END
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
END
$$;
CREATE TRIGGER app_user_settings_guarded BEFORE INSERT OR UPDATE OR DELETE ON app_user_settings
    FOR EACH ROW EXECUTE FUNCTION app_user_settings_guarded();
